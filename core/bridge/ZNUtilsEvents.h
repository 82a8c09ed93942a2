#pragma once
// The events the host bridge raises, one X(type, name) per event: ZNUtils declares an accessor for each, its
// run state holds them and its Bind hands them to scripts, all from this one list. A type is one of ZNUtils's
// delegate types or an engine::Event written without commas.
#define ZN_UTILS_EVENTS(X) \
    X(engine::Event<>, OnInterstitialStart) \
    X(engine::Event<>, OnInterstitialStop) \
    X(engine::Event<>, OnInterstitialFail) \
    X(engine::Event<int>, OnAdsClick) \
    X(engine::Event<>, OnFeedListShow) \
    X(engine::Event<>, OnFeedListHide) \
    X(engine::Event<>, OnBannerShow) \
    X(engine::Event<>, OnBannerHide) \
    X(engine::Event<>, OnMoreGameShow) \
    X(engine::Event<>, OnMoreGameHide) \
    X(ZNUtils::MoreGameButtonClickedCallbackDelegate, OnMoreGameButtonClickedCallback) \
    X(ZNUtils::MoreGameDialogClickedCallbackDelegate, OnMoreGameDialogClickedCallback) \
    X(ZNUtils::RateClickedCallbackDelegate, OnRateClickedCallback) \
    X(ZNUtils::ChartboostParentControlCallbackDelegate, OnChartboostParentControlCallback) \
    X(ZNUtils::RewardVideoCallbackDelegate, OnGetFreeRewardVideoCallback) \
    X(ZNUtils::RewardVideoCallbackDelegate, OnGetFreeRewardVideoStart) \
    X(ZNUtils::RewardVideoCallbackDelegate, OnGetFreeRewardVideoClose) \
    X(ZNUtils::OfferwallCallbackDelegate, OnOfferwallCallback) \
    X(engine::Event<>, OnShowGDPRDialog) \
    X(ZNUtils::ShareResultCallbackDelegate, OnShareResultCallback) \
    X(engine::Event<bool>, OnRequestCameraPermissionCallback)
