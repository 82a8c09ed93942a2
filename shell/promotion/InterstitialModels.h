/*
 * Defines the records for promoted interstitials as plain data. Each VisitFields passes every
 * member with its key to a visitor by reference, so the same function serves for reading and for
 * filling a record. The queue's entry also carries its own bookkeeping, and its optional materials
 * go with the material type.
 */
#pragma once
// One interstitial of a promoted app as the queue holds it, its materials, the request body and the answers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "shell/promotion/ResponseModel.h"

namespace MoreGame {

struct PicMaterialModel {
    std::string pic;
    template <class V>
    void VisitFields(V& v) {
        v("pic", pic);
    }
};

struct VidMaterialModel {
    std::string vid;
    std::string name;
    std::string pic; // end-card background
    std::string desc;
    template <class V>
    void VisitFields(V& v) {
        v("vid", vid);
        v("name", name);
        v("pic", pic);
        v("desc", desc);
    }
};

// The fields isRecycled, triedCount and willDrop track the entry's life in the queue, yet they are
// visited like the rest, so a visitor that fills records can overwrite them.
struct InterstitialDataModel {
    std::string appLink;
    std::string appName;
    std::string appId;
    // Nothing here ties materialType to the materials, so test the optional before reading it.
    std::optional<PicMaterialModel> materialsPic; // present for "pic"
    std::optional<VidMaterialModel> materialsVid; // present for "vid"
    bool isRecycled = false; // put back once in the current readiness pass
    std::int32_t triedCount = 0; // video caching attempts started
    bool willDrop = false;       // dropped when next taken
    std::string materialType;    // "pic" or "vid"
    std::string icon;
    std::string linkType;
    std::string appLaunchUrl;
    float videoJumpDelay = 0;
    bool isVideoSkip = false;

    // Looks at the type alone, while VideoUrl looks at the material: a "vid" entry without
    // materialsVid gives true here and an empty address there.
    bool IsVideo() const { return materialType == "vid"; }
    std::string VideoUrl() const { return materialsVid ? materialsVid->vid : std::string(); }

    // A visitor must accept strings, bool, int32, float and both optionals. The keys are separate
    // from the member names, so renaming a member needn't change its key.
    template <class V>
    void VisitFields(V& v) {
        v("appLink", appLink);
        v("appName", appName);
        v("appId", appId);
        v("materialsPic", materialsPic);
        v("materialsVid", materialsVid);
        v("isRecycled", isRecycled);
        v("triedCount", triedCount);
        v("willDrop", willDrop);
        v("materialType", materialType);
        v("icon", icon);
        v("linkType", linkType);
        v("appLaunchUrl", appLaunchUrl);
        v("videoJumpDelay", videoJumpDelay);
        v("isVideoSkip", isVideoSkip);
    }
    static void Bind(engine::lua::ClassBuilder<InterstitialDataModel>& c);
};

struct InterstitialRequestModel {
    std::string appId;
    std::string channel;
    std::string deviceType;
    std::string landOrPort; // "LAND" or "PORT"
    std::string language;   // "CN" or "EN"
    std::string udid;
    std::string launchTime;
    std::vector<std::string> installList;
    template <class V>
    void VisitFields(V& v) {
        v("appId", appId);
        v("channel", channel);
        v("deviceType", deviceType);
        v("landOrPort", landOrPort);
        v("language", language);
        v("udid", udid);
        v("launchTime", launchTime);
        v("installList", installList);
    }
};

struct InterstitialImageModel {
    std::string portraitUrl;
    std::string landscapeUrl;
    template <class V>
    void VisitFields(V& v) {
        v("portraitUrl", portraitUrl);
        v("landscapeUrl", landscapeUrl);
    }
};

using InterstitialResponseModel = ResponseModel<InterstitialDataModel>;

} // namespace MoreGame
