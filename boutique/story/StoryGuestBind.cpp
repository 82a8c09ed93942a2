/*
 * Describes the story guest to the script engine, so that scripts can create one, set its parts
 * and timings and steer it. Script calls go to the C++ methods, while the callback fields carry
 * control back from the guest to the scripts. The status has two routes: the property, which runs
 * the transition hook, and the raw field, which does not.
 */
#include "boutique/story/StoryGuest.h"
#include "engine/lua/ClassBuilder.h"

#include "boutique/dress/OutfitLayersBind.h"

#include "engine/scene/SceneObject.h"
#include "toolkit/touch/TouchEventTrigger.h"

void StoryGuest::Bind(engine::lua::ClassBuilder<StoryGuest>& c) {
    using G = StoryGuest;
    using S = EStoryGuestStatus;
    c.Base<engine::Component>();
    // A component lives on a scene object, so each construction from a script makes a new object
    // and returns the guest added to it.
    c.Constructor([] { return engine::SceneObject::Create("StoryGuest")->AddComponent<G>(); });
    c.Enum<S>("EStoryGuestStatus", {{"None", S::None},
                                    {"Delay", S::Delay},
                                    {"WaitSlide", S::WaitSlide},
                                    {"WaitSet", S::WaitSet},
                                    {"Setted", S::Setted},
                                    {"SlideIn", S::SlideIn},
                                    {"WaitOperate", S::WaitOperate},
                                    {"Operated", S::Operated},
                                    {"SlideOut", S::SlideOut}});
    c.Enum<EScreenSize>("EScreenSize", {{"Wide", EScreenSize::Wide}, {"Narrow", EScreenSize::Narrow}});
    // Scripts that call Awake reach SetUp, not the engine's Awake override.
    c.Method("Awake", &G::SetUp);
    c.Method("SetSpritesPath", &G::SetSpritesPath);
    c.Method("SetSkinPath", &G::SetSkinPath);
    c.Method("SlideIn", &G::SlideIn);
    c.Method("SlideOut", &G::SlideOut);
    c.Property("StoryGuestStatus", &G::StoryGuestStatus, &G::SetStoryGuestStatus);
    c.Field("CallLuaSetStoryGuest", &G::CallLuaSetStoryGuest);
    c.Field("OnPackBagEnd", &G::OnPackBagEnd);
    c.Field("OnDialogShowed", &G::OnDialogShowed);
    c.Field("OnClickStoryGuest", &G::OnClickStoryGuest);
    c.Field("Model", &G::Model);
    outfit::BindLayers(c);
    c.Field("PackBagSkeletonAnimation", &G::PackBagSkeletonAnimation);
    c.Field("DelayTime", &G::DelayTime);
    c.Field("WaitOperateTime", &G::WaitOperateTime);
    c.Field("SlideInterval", &G::SlideInterval);
    c.Field("SlideStartLocalPoses", &G::SlideStartLocalPoses);
    c.Field("SlideEndLocalPoses", &G::SlideEndLocalPoses);
    c.Field("DialogCanvasGroup", &G::DialogCanvasGroup);
    c.Field("DialogTxt", &G::DialogTxt);
    c.Field("DialogFrameBtn", &G::DialogFrameBtn);
    c.Field("DialogYesBtn", &G::DialogYesBtn);
    c.Field("DialogNoBtn", &G::DialogNoBtn);
    // A write here skips SetStoryGuestStatus; setting the property to that same value afterwards
    // finds no difference and runs no hook either.
    c.Field("StoryGuestStatusValue", &G::StoryGuestStatusValue);
    c.Field("DressOriginLocalPoses", &G::DressOriginLocalPoses);
    c.Field("CurTime", &G::CurTime);
    // This member is private; its address can be taken here because Bind belongs to the class.
    c.Field("DecoSpritePathDic", &G::DecoSpritePathDic);
}
