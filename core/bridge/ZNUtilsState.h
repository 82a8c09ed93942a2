/*
 * Gathers the values ZNUtils keeps during a run into one record, fetched through ZNState(). Bind
 * the result by reference, since changes to a copy would be lost.
 */
#pragma once
// The run's static state of ZNUtils, shared by its concern files.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/bridge/BridgeState.h"
#include "core/bridge/ZNUtils.h"

struct ZNUtilsState {
    // Calls and answers.
    ZNUtils::OnActionCallbackDelegate last_callback_delegate;
    std::string adClickSource;
    std::string interstitialSource;
    std::string rewardedVideoSource;
    std::string s_lastWatchGetFreeLockKey;

// Declares one member for each entry of ZN_UTILS_EVENTS, so an event added to that list gets its
// field here.
#define ZN_STATE_EVENT(type, name) type name;
    ZN_UTILS_EVENTS(ZN_STATE_EVENT)
#undef ZN_STATE_EVENT

    // Services.
    std::shared_ptr<ZNUtils> s_instance;
    bool s_started = false;
    std::map<std::string, float> s_canClickLastTimeMap;
    // No value means not loaded yet; an empty array is a loaded list.
    std::optional<engine::PlistArray> sProductInfoListCache;
    bool mIsShowChartboostOnPlayButtonPlayed = false;
    std::optional<std::string> s_deviceType, s_storeName, sChannelName;
    std::map<std::string, bool> s_getFreeUnlockedMap;
};

inline ZNUtilsState& ZNState() { return BridgeState<ZNUtilsState>::Get(); }
