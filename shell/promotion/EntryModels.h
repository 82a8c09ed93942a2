#pragma once
// The entry-icon list of promoted apps: one entry, the list, the request body and the server's answer.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/promotion/ResponseModel.h"

namespace MoreGame {

struct MoreGameEntryData {
    std::string markType; // "ad" asks for the advertisement mark
    std::int32_t roundAngle = 0;
    std::string highIconUrl;
    std::string lowIconUrl; // the one shown
    std::string appLaunchUrl;
    std::string appName;
    template <class V>
    void VisitFields(V& v) {
        v("markType", markType);
        v("roundAngle", roundAngle);
        v("highIconUrl", highIconUrl);
        v("lowIconUrl", lowIconUrl);
        v("appLaunchUrl", appLaunchUrl);
        v("appName", appName);
    }
};

struct MoreGameEntryDataList {
    std::vector<MoreGameEntryData> appInfo;
    template <class V>
    void VisitFields(V& v) {
        v("appInfo", appInfo);
    }
};

struct MoreGameEntryDataRequestModel {
    std::string channel;
    std::string appId;
    std::string language; // "CN" or "EN"
    template <class V>
    void VisitFields(V& v) {
        v("channel", channel);
        v("appId", appId);
        v("language", language);
    }
};

// "act": 1 accepted, 0 entry switched off by the server; an answer without "act" keeps -1 and is asked again.
using MoreGameEntryDataResponseModel = ResponseModel<MoreGameEntryDataList, -1>;

} // namespace MoreGame
