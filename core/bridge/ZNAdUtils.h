#pragma once
// Two ad commands sent to the host's ads class: show a full-screen ad at a placement, and set an ad switch.
#include <string>

#include "engine/lua/BindFwd.h"

namespace TAVRO {

class ZNAdUtils {
public:
    static constexpr const char* JAVA_CLASS = "com.tavro.jni.AdUtils";
    static constexpr const char* JAVA_METHOD = "android_call_action_void";
    static constexpr int ACTION_VOID_SHOW_CHARTBOOST = 2000;
    static constexpr int ACTION_VOID_SET_AD_SWITCH = 2100;

    // Ad placements.
    enum class ChartboostLevel {
        LEVEL_START_UP = 0,
        LEVEL_CLICK_PLAY_BUTTON = 1,
        LEVEL_RESUME = 2,
        LEVEL_PICTURE = 3,
        LEVEL_LOADING_IN_GAME = 4,
        LEVEL_LOADING_OUT_GAME = 5,
    };

    // A switch scripts may read and write; nothing here reads it. Per run.
    static bool& IOSInGameEnabled();

    // The transport: no answer, no log.
    static void CallAction_Void(int actiontype, const std::string& param);
    static void ShowChartboost(ChartboostLevel location);
    static void SetAdSwitch(const std::string& switchTag);

    static void Bind(engine::lua::ClassBuilder<ZNAdUtils>& c);
};

} // namespace TAVRO

using TAVRO::ZNAdUtils;
