/*
 * Fills the notice panel and animates its go button. Show sets the pictures, finds the button as
 * the parent of its label, shrinks it to nothing and then opens the panel. DoBtnActions later
 * grows the same button and leaves it pulsing, so it depends on the btnTran that Show stored.
 */
#include "shell/panels/ShowNotifyScript.h"

#include "core/services/Extensions.h"
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"

void ShowNotifyScript::Show(std::shared_ptr<engine::Texture> mainTex, std::shared_ptr<engine::Texture> titleTex,
                            std::shared_ptr<engine::Texture> infoTex, std::function<void()> onClickGo,
                            engine::Transform* tran) {
    if (mainImage) mainImage->SetTexture(std::move(mainTex));
    if (title) title->SetTexture(std::move(titleTex));
    if (info) info->SetTexture(std::move(infoTex));
    // Without a label there is no button to find: btnTran stays empty, no click is hooked and
    // DoBtnActions ends at once.
    btnTran = engine::Ref<engine::Transform>(btnText ? btnText->transform()->parent() : nullptr);
    if (engine::Transform* button = btnTran.Get()) {
        // Scale zero hides the button until DoBtnActions grows it; this has to happen before Open,
        // or it would show at full size first.
        button->SetLocalScale(engine::Vector3(0, 0, 0));
        // An empty action gets no handler, since calling an empty std::function throws.
        if (onClickGo)
            Extensions::OnUpClick(button->gameObject(),
                                  [go = std::move(onClickGo)](engine::SceneObject*, engine::PointerEventData&) { go(); },
                                  true);
    }
    mOrigin = engine::Ref<engine::Transform>(tran);
    Open(tran);
}

engine::Routine ShowNotifyScript::StartUp() {
    PanelText::SetWord(btnText.Get(), "GO_NOW");
    engine::Routine base = BasePanel::StartUp();
    co_await std::move(base);
}

engine::Routine ShowNotifyScript::DoBtnActions() {
    engine::Transform* button = btnTran.Get();
    if (!button) co_return;
    // OutBack carries the scale a little past 1 before it settles there.
    auto grow = engine::Tweens::DoScale(button, 1.0f, GO_GROW_SECONDS)->SetEase(engine::Ease::OutBack);
    co_await grow->WaitForCompletion();
    // The button may have been destroyed during the wait, so the Ref is tested again. The endless
    // yoyo then runs from 1.0 to 1.1 in one second and back in the next.
    if (btnTran)
        engine::Tweens::DoScale(btnTran.Get(), GO_PULSE_SCALE, GO_PULSE_SECONDS)
            ->SetEase(engine::Ease::InOutSine)
            ->SetLoops(-1, engine::LoopType::Yoyo);
}

void ShowNotifyScript::RegisterType() { engine::ComponentRegistry::Register<ShowNotifyScript>("ShowNotifyScript"); }

void ShowNotifyScript::Bind(engine::lua::ClassBuilder<ShowNotifyScript>& c) {
    c.Base<BasePanel>();
    c.Method("Show", &ShowNotifyScript::Show);
    c.Field("title", &ShowNotifyScript::title);
    c.Field("info", &ShowNotifyScript::info);
    c.Field("btnText", &ShowNotifyScript::btnText);
    c.Field("mainImage", &ShowNotifyScript::mainImage);
    c.Field("btnTran", &ShowNotifyScript::btnTran);
}
