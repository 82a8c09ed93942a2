/*
 * Tells the native bridge true on Awake and false on OnDestroy, and picks the picture once in
 * Start, so a later language change isn't followed.
 */
#include "shell/promotion/MoreGameBigButton.h"

#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "shell/promotion/MoreGameButtonScript.h"

bool MoreGameBigButton::isChinese() const { return I18N::isChinese(); }

void MoreGameBigButton::Awake() { ZNUtils::InvokeMoreGameEvent(true); }

void MoreGameBigButton::Start() {
    MoreGameButtonScript::ShowLanguage(zh.Get(), en.Get(), isChinese());
}

void MoreGameBigButton::OnDestroy() { ZNUtils::InvokeMoreGameEvent(false); }
