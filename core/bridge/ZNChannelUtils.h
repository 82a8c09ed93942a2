#pragma once
// The distribution channel's switches: the Java host knows the channel (the store the app was shipped to) and
// answers yes or no for each shell feature; the shell shows or hides its buttons by the answers. The same
// class answers the channel's content language and the screen-notch facts. Nothing is cached: every query asks
// the host again. Without a host every switch reads no and the notch width 0.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/Application.h"

namespace TAVRO {

class ZNChannelUtils {
public:
    static constexpr const char* JAVA_CLASS = "com.tavro.jni.ChannelUtils";
    static constexpr const char* JAVA_METHOD = "android_call_action_return_string";

    static constexpr int ACTION_RETURN_STR_IS_ALLOW_INFO = 1101;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_LIKEUS = 1102;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_CONTACTUS = 1103;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_RATEUS = 1104;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_READ_BTN = 1106;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_MOREGAME = 1107;
    static constexpr int ACTION_RETURN_STR_IS_ALLOW_FORPARENT = 1108;
    static constexpr int ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE = 1402;
    static constexpr int ACTION_RETURN_STR_IS_NOTCHSCREEN = 1501;
    static constexpr int ACTION_RETURN_STR_GET_NOTCH_WIDTH = 1502;

    // The transport: the host's answer ("" when it answers nothing).
    static std::string CallAction_RetStr(int actiontype, const std::string& param);
    // True exactly when the host answers "Y"; the host is always asked with an empty parameter.
    static bool CallAction_RetBool(int actiontype, const std::string& param);

    static bool IsAllowInfo();
    static bool IsAllowLikeUs();
    static bool IsAllowContactUs();
    static bool IsAllowRateUs();
    static bool IsAllowReadBtn();
    static bool IsAllowForParent();
    // The promotion client's more-games switch (the client is made when needed); the host is not asked.
    static bool IsAllowMoreGame();
    // Chinese or English: the channel's answer, else the device's language.
    static engine::SystemLanguage GetLanguageByChannel();
    static bool IsNotchScreen();
    // The host's answer as a decimal int; 0 when it is none.
    static int GetNotchWidth();

    static void Bind(engine::lua::ClassBuilder<ZNChannelUtils>& c);
};

} // namespace TAVRO

using TAVRO::ZNChannelUtils;
