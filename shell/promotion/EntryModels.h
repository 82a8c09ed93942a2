#pragma once
// The entry-icon list of promoted apps: one entry, the list, the request body and the server's answer.
#include <cstdint>
#include <string>
#include <vector>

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

struct MoreGameEntryDataResponseModel {
    // 1 accepted, 0 entry switched off by the server; an answer without "act" keeps -1 and is asked again.
    std::int32_t act = -1;
    std::string msg;
    MoreGameEntryDataList data;
    template <class V>
    void VisitFields(V& v) {
        v("act", act);
        v("msg", msg);
        v("data", data);
    }
};

} // namespace MoreGame
