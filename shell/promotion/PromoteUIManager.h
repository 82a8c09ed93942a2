#pragma once
// Arbitrates the advertising surfaces on the channel "GOOGLE_PLAY": while two or more of the native banner,
// an interstitial and the big more-games buttons show, the visible buttons are hidden, and they come back
// once nothing else shows. It also launches the own interstitials: the picture or video screen from its
// template, announced to the app as an interstitial start (PromoteUIManagerLauncher.cpp).
#include <functional>
#include <string>
#include <vector>

#include "core/bridge/ZNAdUtils.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "shell/promotion/DisplayModels.h"

class WebImage;

namespace MoreGame {

class PromoteUIManager {
public:
    // Boot hook: on "GOOGLE_PLAY" subscribes the six handlers to the native bridge's events, once.
    static void InitCallback();
    // Finds the visible big more-games buttons.
    static void CheckMoreGameStatus();
    // One arbitration.
    static void CheckAdStatus();

    // Where the visible big buttons come from: the more-games entry icons install their finder here.
    static inline std::function<std::vector<engine::SceneObject*>()> findVisibleBigMoreGame;

    static bool isBannerShow();
    static bool isMoreGameShow();
    static bool isInterstitialShow();
    static int showCount();
    static std::size_t closedCount();

    // ---- the own interstitials ----
    static constexpr const char* TEMPLATE_FORMAT = "InterstitialPanel{0}_{1}";
    static constexpr const char* INTERSTITIAL_SOURCE = "crosspromote";
    // "InterstitialPanel" + "Vid"/"Pic" + "_" + "L" (wider than high) or "P".
    static std::string TemplateName(bool isVideo, bool isLandscape);
    // Opens the held interstitial of the promotion client: answers false while one is on screen, when none is
    // ready, or when its template is missing or has no screen on its root (nothing announced, the held one kept).
    static bool ShowInterstitial();
    // One draw in four tries the own interstitial; otherwise, or when none opened, the native ad of the placement.
    static void ShowAds(ZNAdUtils::ChartboostLevel location);
    // Whether a more-games entry may show now: on "GOOGLE_PLAY" only while no other surface shows.
    static bool isMoreGameCanShow();
    // The own interstitial on screen, none once its object is gone.
    static engine::SceneObject* instertitialObject();
    // Hands the native-answer entry "0#$#crosspromote#$#<code>": 119 start, 120 stop, 121 failure.
    static void AnnounceInterstitial(int code);
    // What the interstitial screens share: queueing a report ("show", "click") of the view record with the
    // source, show type and location "inner", "inter", "inner"; opening the store link outside the app.
    static void ReportInterstitial(const DisplayInterstitialModel& model, const std::string& actionType);
    static void OpenStoreLink(const DisplayInterstitialModel& model);
    // Lets a web image take its picture through the promotion client's picture cache.
    static void FetchThroughClient(WebImage* image, const std::string& url);
};

} // namespace MoreGame

using MoreGame::PromoteUIManager;
