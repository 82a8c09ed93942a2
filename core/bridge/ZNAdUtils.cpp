/*
 * Forwards ad requests to the Java host. A command picks an action number, renders its argument as
 * text and hands both to CallAction_Void, so the host sees one static method taking an int and a
 * string. Bind offers the commands, their numbers and one shared flag to scripts.
 */
#include "core/bridge/ZNAdUtils.h"

#include "core/bridge/BridgeState.h"
#include "engine/host/JavaHost.h"
#include "engine/lua/ClassBuilder.h"

namespace TAVRO {

namespace {

struct ZNAdUtilsState {
    bool IOSInGameEnabled = false;
};

} // namespace

// Returns a reference, so one accessor serves both reading and assigning.
bool& ZNAdUtils::IOSInGameEnabled() { return BridgeState<ZNAdUtilsState>::Get().IOSInGameEnabled; }

void ZNAdUtils::CallAction_Void(int actiontype, const std::string& param) {
    engine::JavaHost::CallStaticVoid(JAVA_CLASS, JAVA_METHOD, actiontype, param);
}

void ZNAdUtils::ShowChartboost(ChartboostLevel location) {
    // The placement travels as its decimal value, not its name: LEVEL_PICTURE goes out as action
    // 2000 with "3". Renumbering the enum therefore changes what the host receives.
    CallAction_Void(ACTION_VOID_SHOW_CHARTBOOST, std::to_string(static_cast<int>(location)));
}

void ZNAdUtils::SetAdSwitch(const std::string& switchTag) { CallAction_Void(ACTION_VOID_SET_AD_SWITCH, switchTag); }

void ZNAdUtils::Bind(engine::lua::ClassBuilder<ZNAdUtils>& c) {
    c.Constant("ACTION_VOID_SHOW_CHARTBOOST", ACTION_VOID_SHOW_CHARTBOOST);
    c.Constant("ACTION_VOID_SET_AD_SWITCH", ACTION_VOID_SET_AD_SWITCH);
    c.Enum<ChartboostLevel>("ChartboostLevel", {{"LEVEL_START_UP", ChartboostLevel::LEVEL_START_UP},
                                                {"LEVEL_CLICK_PLAY_BUTTON", ChartboostLevel::LEVEL_CLICK_PLAY_BUTTON},
                                                {"LEVEL_RESUME", ChartboostLevel::LEVEL_RESUME},
                                                {"LEVEL_PICTURE", ChartboostLevel::LEVEL_PICTURE},
                                                {"LEVEL_LOADING_IN_GAME", ChartboostLevel::LEVEL_LOADING_IN_GAME},
                                                {"LEVEL_LOADING_OUT_GAME", ChartboostLevel::LEVEL_LOADING_OUT_GAME}});
    c.Static("ShowChartboost", &ZNAdUtils::ShowChartboost);
    c.Static("SetAdSwitch", &ZNAdUtils::SetAdSwitch);
    // The getter lambda returns a plain bool copy, so a script changes the flag only through the
    // setter.
    c.StaticProperty("IOSInGameEnabled", [] { return IOSInGameEnabled(); }, [](bool v) { IOSInGameEnabled() = v; });
}

} // namespace TAVRO
