/*
 * Plain records that describe themselves through VisitFields, which passes each field by reference
 * under its text name, so one listing can serve a visitor that reads as well as one that writes.
 * The answer type wraps the data record in the shared ResponseModel envelope.
 */
#pragma once
// The full more-games list (banners and table rows), its request and its answer. Nothing requests or stores
// it, so the client's holder stays empty; the records keep the wire form.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/promotion/ResponseModel.h"

namespace MoreGame {

// Every value is text, isNew included, so code that uses it has to compare strings and not test a
// flag.
struct MoreGameBaseItem {
    std::string desc;
    std::string appName;
    std::string icon;
    std::string banPic;
    std::string launchUrl;
    std::string link;
    std::string appId;
    std::string isNew;
    std::string linkType;
    template <class V>
    void VisitFields(V& v) {
        // The quoted names are the wire keys: a member may be renamed freely, its key may not.
        v("desc", desc);
        v("appName", appName);
        v("icon", icon);
        v("banPic", banPic);
        v("launchUrl", launchUrl);
        v("link", link);
        v("appId", appId);
        v("isNew", isNew);
        v("linkType", linkType);
    }
};

// Both row kinds inherit the nine fields and their VisitFields; separate types keep banners and
// table rows from being mixed up.
struct BannerItem : MoreGameBaseItem {};
struct TableItem : MoreGameBaseItem {};

struct MoreGameDataModel {
    // The initial values keep a record defined when it is used before anything fills it.
    bool ifMoreGameOpen = false;
    std::int32_t bannerRolliInterval = 0;
    std::int32_t jumpOutTime = 0;
    std::vector<BannerItem> appBannerData;
    std::vector<TableItem> appTableData;
    template <class V>
    void VisitFields(V& v) {
        v("ifMoreGameOpen", ifMoreGameOpen);
        v("bannerRolliInterval", bannerRolliInterval);
        v("jumpOutTime", jumpOutTime);
        v("appBannerData", appBannerData);
        v("appTableData", appTableData);
    }
};

struct MoreGameRequestModel {
    std::string channel;
    std::string appId;
    std::string language;
    std::string deviceType;
    std::string udid;
    std::vector<std::string> installList;
    template <class V>
    void VisitFields(V& v) {
        v("channel", channel);
        v("appId", appId);
        v("language", language);
        v("deviceType", deviceType);
        v("udid", udid);
        v("installList", installList);
    }
};

using MoreGameResponseModel = ResponseModel<MoreGameDataModel>;

} // namespace MoreGame
