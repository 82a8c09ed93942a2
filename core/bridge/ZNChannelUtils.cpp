/*
 * Puts numbered questions to the Java host and turns its text answers into bools, a language or an
 * int. Host queries end in CallAction_RetStr, with CallAction_RetBool on top for the yes-or-no
 * ones. A missing answer becomes empty text at that one point, and the callers above turn it into
 * their own fallback. IsAllowMoreGame takes another route and asks the promotion hooks.
 */
#include "core/bridge/ZNChannelUtils.h"

#include "core/bridge/BridgeText.h"
#include "core/services/PromotionHooks.h"
#include "engine/host/JavaHost.h"
#include "engine/lua/ClassBuilder.h"

namespace TAVRO {

// Folds "no answer" and "an empty answer" into one result, so callers cannot tell them apart.
std::string ZNChannelUtils::CallAction_RetStr(int actiontype, const std::string& param) {
    return engine::JavaHost::CallStatic(JAVA_CLASS, JAVA_METHOD, actiontype, param).value_or(std::string());
}

bool ZNChannelUtils::CallAction_RetBool(int actiontype, const std::string&) {
    // The comparison is exact: "y", "Yes" or "Y " with a trailing space all read as false.
    return CallAction_RetStr(actiontype, "") == "Y";
}

bool ZNChannelUtils::IsAllowInfo() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_INFO, ""); }
bool ZNChannelUtils::IsAllowLikeUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_LIKEUS, ""); }
bool ZNChannelUtils::IsAllowContactUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_CONTACTUS, ""); }
bool ZNChannelUtils::IsAllowRateUs() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_RATEUS, ""); }
bool ZNChannelUtils::IsAllowReadBtn() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_READ_BTN, ""); }
bool ZNChannelUtils::IsAllowForParent() { return CallAction_RetBool(ACTION_RETURN_STR_IS_ALLOW_FORPARENT, ""); }
bool ZNChannelUtils::IsAllowMoreGame() { return PromotionHooks::IsMoreGameEnabled(); }

engine::SystemLanguage ZNChannelUtils::GetLanguageByChannel() {
    using engine::SystemLanguage;
    const std::string answer = CallAction_RetStr(ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE, "");
    // Only these two lower-case words decide the language. Other text, "Chinese" with a capital
    // included, falls through to the device's setting.
    if (answer == "chinese") return SystemLanguage::Chinese;
    if (answer == "english") return SystemLanguage::English;
    // The three Chinese values collapse into SystemLanguage::Chinese, so callers never have to
    // handle the simplified or traditional ones. A device set to French gets English.
    switch (engine::Application::systemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return SystemLanguage::Chinese;
    default: return SystemLanguage::English;
    }
}

bool ZNChannelUtils::IsNotchScreen() { return CallAction_RetBool(ACTION_RETURN_STR_IS_NOTCHSCREEN, ""); }

int ZNChannelUtils::GetNotchWidth() {
    // Text that does not parse gives 0, the same as a real answer of "0", so the width alone does
    // not show whether the host replied.
    return BridgeText::ParseInt(CallAction_RetStr(ACTION_RETURN_STR_GET_NOTCH_WIDTH, "")).value_or(0);
}

void ZNChannelUtils::Bind(engine::lua::ClassBuilder<ZNChannelUtils>& c) {
    // Scripts get the action numbers and the named queries, but not the two CallAction transports,
    // which stay on the C++ side.
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_INFO", ACTION_RETURN_STR_IS_ALLOW_INFO);
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_LIKEUS", ACTION_RETURN_STR_IS_ALLOW_LIKEUS);
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_CONTACTUS", ACTION_RETURN_STR_IS_ALLOW_CONTACTUS);
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_RATEUS", ACTION_RETURN_STR_IS_ALLOW_RATEUS);
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_READ_BTN", ACTION_RETURN_STR_IS_ALLOW_READ_BTN);
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_MOREGAME", ACTION_RETURN_STR_IS_ALLOW_MOREGAME);
    c.Constant("ACTION_RETURN_STR_IS_ALLOW_FORPARENT", ACTION_RETURN_STR_IS_ALLOW_FORPARENT);
    c.Constant("ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE", ACTION_RETURN_STR_GET_SYSTEM_LANGUAGE);
    c.Constant("ACTION_RETURN_STR_IS_NOTCHSCREEN", ACTION_RETURN_STR_IS_NOTCHSCREEN);
    c.Constant("ACTION_RETURN_STR_GET_NOTCH_WIDTH", ACTION_RETURN_STR_GET_NOTCH_WIDTH);
    c.Static("IsAllowInfo", &ZNChannelUtils::IsAllowInfo);
    c.Static("IsAllowLikeUs", &ZNChannelUtils::IsAllowLikeUs);
    c.Static("IsAllowContactUs", &ZNChannelUtils::IsAllowContactUs);
    c.Static("IsAllowRateUs", &ZNChannelUtils::IsAllowRateUs);
    c.Static("IsAllowReadBtn", &ZNChannelUtils::IsAllowReadBtn);
    c.Static("IsAllowForParent", &ZNChannelUtils::IsAllowForParent);
    c.Static("IsAllowMoreGame", &ZNChannelUtils::IsAllowMoreGame);
    c.Static("GetLanguageByChannel", &ZNChannelUtils::GetLanguageByChannel);
    c.Static("IsNotchScreen", &ZNChannelUtils::IsNotchScreen);
    c.Static("GetNotchWidth", &ZNChannelUtils::GetNotchWidth);
}

} // namespace TAVRO
