/*
 * Exposes the bonus panel to Lua: its template parts, pictures and coin numbers as fields, its
 * notifications as events and the two claim keys as constants. A script can set the panel up and
 * listen to it, but the phase routines, sounds and button wiring stay in C++ and run by themselves
 * once the panel starts. Camera and sorting layer go through the panel's own setters, since both
 * have to reach its canvases.
 */
#include "engine/lua/ClassBuilder.h"
#include "shell/panels/DailyBonusMainScript.h"

namespace TAVRO::MODULE::DailyBonus {

void DailyBonusMainScript::Bind(engine::lua::ClassBuilder<DailyBonusMainScript>& c) {
    using S = DailyBonusMainScript;
    c.Base<engine::Component>();
    // A component needs an object to live on, so construction from Lua creates one first. The
    // parts a template would fill are not set this way; the script has to assign them.
    c.Constructor([] { return engine::SceneObject::Create("DailyBonusMainScript")->AddComponent<S>(); });
    c.Method("SetCamera", &S::SetCamera);
    c.Property("LayerName", &S::LayerName, &S::SetLayerName);
    c.Field("blockBg", &S::blockBg);
    c.Field("itemBg", &S::itemBg);
    c.Field("boxAnim", &S::boxAnim);
    c.Field("boxCloseBtn", &S::boxCloseBtn);
    c.Field("successParticle", &S::successParticle);
    c.Field("boxGetMoreBtn", &S::boxGetMoreBtn);
    c.Field("boxVideoIcon", &S::boxVideoIcon);
    c.Field("boxBtnText", &S::boxBtnText);
    c.Field("boxBtnText1", &S::boxBtnText1);
    c.Field("boxBtnText2", &S::boxBtnText2);
    c.Field("boxGiftRoot", &S::boxGiftRoot);
    c.Field("boxPanel", &S::boxPanel);
    c.Field("boxPanelTitle", &S::boxPanelTitle);
    c.Field("boxThanksBtn", &S::boxThanksBtn);
    c.Field("boxCoinText", &S::boxCoinText);
    c.Field("charRoot", &S::charRoot);
    c.Field("closeBtn", &S::closeBtn);
    c.Field("dayPanel", &S::dayPanel);
    c.Field("days", &S::days);
    c.Event("DoGiftToLoot", &S::DoGiftToLoot);
    c.Field("fingerHint", &S::fingerHint);
    c.Field("getMoreBtn", &S::getMoreBtn);
    c.Field("videoIcon", &S::videoIcon);
    c.Field("btnText", &S::btnText);
    c.Field("btnText1", &S::btnText1);
    c.Field("btnText2", &S::btnText2);
    c.Field("giftItem", &S::giftItem);
    c.Field("giftPanel", &S::giftPanel);
    c.Field("giftRoot", &S::giftRoot);
    // These two picture lists and coinNums are absent from VisitFields, so a template does not
    // fill them: Show or the script supplies them.
    c.Field("itemIcons", &S::itemIcons);
    c.Field("boxGiftIcons", &S::boxGiftIcons);
    c.Field("coinNums", &S::coinNums);
    c.Field("panelMask", &S::panelMask);
    c.Field("panelTitle", &S::panelTitle);
    c.Field("thanksBtn", &S::thanksBtn);
    c.Event("OnHideCharacter", &S::OnHideCharacter);
    c.Event("OnPanelOpen", &S::OnPanelOpen);
    c.Event("OnDailyPanelClose", &S::OnDailyPanelClose);
    c.Event("OnStartPlayGetFreeRewardVideo", &S::OnStartPlayGetFreeRewardVideo);
    c.Event("OnSaveGiftClaimed", &S::OnSaveGiftClaimed);
    c.Event("OnVideoPlayedCallback", &S::OnVideoPlayedCallback);
    // Not a template field either: it stays true until Show or a script sets it.
    c.Field("isLandscape", &S::isLandscape);
    c.Constant("mDayGetFreeKey", std::string(mDayGetFreeKey));
    c.Constant("mBoxGetFreeKey", std::string(mBoxGetFreeKey));
}

} // namespace TAVRO::MODULE::DailyBonus
