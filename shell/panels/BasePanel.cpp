/*
 * Runs a panel's life as two coroutines that share the mask, the container's scale and the fields
 * m_opening and m_closing. Open keeps its routine's handle so that Close can stop it midway, and
 * Close sets the flag that makes later calls of either return an empty handle. Opening goes mask
 * on, growth, DoBtnActions, OnOpenReady, mask off; closing goes mask on, shrink, OnClosed,
 * destroy. Start is separate from both and runs StartUp, which wires the close button.
 */
#include "shell/panels/BasePanel.h"

#include "core/services/EventTriggerListener.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::Tweens;

engine::RectTransform* BasePanel::mRectTransform() const {
    return gameObject() ? gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

engine::AudioSource* BasePanel::mAudioSource() const {
    return gameObject() ? gameObject()->GetComponent<engine::AudioSource>() : nullptr;
}

engine::RoutineHandle BasePanel::Open(Transform* target) {
    if (m_closing) return {};
    m_opening = StartRoutine(OpenRoutine(Ref<Transform>(target)));
    return m_opening;
}

engine::RoutineHandle BasePanel::Close(Transform* target) {
    if (m_closing) return {};
    m_closing = true;
    // A panel closed while it still opens stops growing: no OnOpenReady, no mask lifted under the close.
    if (m_opening.IsValid() && !m_opening.IsDone()) {
        StopRoutine(m_opening);
        // The growth is a tween of its own: it would go on after the routine stops and pull the
        // scale to 1 against the shrink to 0.
        if (container) Tweens::Kill(container.Get());
    }
    return StartRoutine(CloseRoutine(Ref<Transform>(target)));
}

engine::RoutineHandle BasePanel::Close() { return Close(mOrigin.Get()); }

Routine BasePanel::OpenRoutine(Ref<Transform> target) {
    ChangeMask(true, false);
    if (container) container->SetLocalScale(engine::Vector3(0, 0, 0));
    if (Transform* from = target.Get(); from && mRectTransform()) {
        mRectTransform()->SetPosition(from->position());
        // Not waited for: it takes the same 0.5 s as the growth, so the wait below covers both.
        Tweens::DoAnchorPos(mRectTransform(), engine::Vector2(OPEN_ANCHOR_X, OPEN_ANCHOR_Y), OPEN_SECONDS);
    }
    // Raised as the growth begins, not when it ends; OnOpenReady is the hook for the end.
    OnOpened.Invoke();
    PlaySound("popup");
    if (container) {
        auto grow = Tweens::DoScale(container.Get(), 1.0f, OPEN_SECONDS)->SetEase(engine::Ease::OutBack);
        co_await grow->WaitForCompletion();
    }
    Routine buttons = DoBtnActions();
    co_await std::move(buttons);
    OnOpenReady();
    ChangeMask(false, false);
}

Routine BasePanel::CloseRoutine(Ref<Transform> target) {
    PlaySound("popup");
    ChangeMask(true, false);
    if (container) {
        if (Transform* to = target.Get()) Tweens::DoMove(container.Get(), to->position(), CLOSE_SECONDS);
        auto shrink = Tweens::DoScale(container.Get(), 0.0f, CLOSE_SECONDS);
        co_await shrink->WaitForCompletion();
    }
    // Handlers run before Destroy, so they still find the panel object. Without a container this
    // point is reached at once.
    OnClosed.Invoke();
    engine::Object::Destroy(gameObject());
}

Routine BasePanel::DoBtnActions() { co_await engine::NextFrame{}; }

Routine BasePanel::StartUp() {
    if (engine::Graphic* button = closeBtn.Get()) {
        auto* listener = TAVRO::MODULE::EventTriggerListener::Get(button->gameObject());
        // Clearing first leaves the handler below as the button's one tap handler, even if StartUp
        // runs again.
        listener->OnUiClick.Clear();
        Ref<BasePanel> self(this);
        listener->OnUiClick.Add([self] {
            if (BasePanel* panel = self.Get()) panel->OnCloseBtnClicked();
        });
    }
    co_await engine::NextFrame{};
}

void BasePanel::Start() { StartRoutine(StartUp()); }

// The order of sounds matters: PlaySound drops a request while the source is busy, so the "popup"
// of CloseRoutine stays silent as long as "close" is still playing. A tap on a panel already
// closing shakes the button again, but Close returns an empty handle.
void BasePanel::OnCloseBtnClicked() {
    PlaySound("close");
    ShakeCloseControl(closeBtn.Get());
    Close(mOrigin.Get());
}

void BasePanel::ShakeCloseControl(engine::Graphic* control) {
    if (!control) return;
    Tweens::Kill(control);
    Tweens::DoShakeScale(control->transform(), SHAKE_SECONDS, SHAKE_STRENGTH, SHAKE_VIBRATO, SHAKE_RANDOMNESS, true);
}

// Each layer follows its own flag, so the (true, false) of the animations also hides the loading
// layer.
void BasePanel::ChangeMask(bool isOpen, bool isShowLoading) {
    if (maskLayer) maskLayer->gameObject()->SetActive(isOpen);
    if (maskLoadingLayer) maskLoadingLayer->gameObject()->SetActive(isShowLoading);
}

void BasePanel::PlaySound(const std::string& clipName) {
    engine::AudioSource* source = mAudioSource();
    if (!source || source->isPlaying()) return;
    if (source->clip()) {
        // The built-in resources unload no single asset: once the source lets go, the cache drops every
        // asset nobody holds, the earlier clip among them.
        source->SetClip(nullptr);
        engine::Resources::UnloadUnusedAssets();
    }
    auto clip = engine::Resources::Load<engine::AudioClip>(clipName);
    // On a missing clip the source stays empty, because the earlier clip has already been let go.
    if (!clip) return;
    source->SetClip(std::move(clip));
    source->SetLoop(false);
    source->Play();
}

void BasePanel::RegisterType() { engine::ComponentRegistry::Register<BasePanel>("BasePanel"); }

void BasePanel::Bind(engine::lua::ClassBuilder<BasePanel>& c) {
    c.Base<engine::Component>();
    c.Field("container", &BasePanel::container);
    c.Field("maskLayer", &BasePanel::maskLayer);
    c.Field("maskLoadingLayer", &BasePanel::maskLoadingLayer);
    c.Field("closeBtn", &BasePanel::closeBtn);
    c.Event("OnOpened", &BasePanel::OnOpened);
    c.Event("OnClosed", &BasePanel::OnClosed);
    c.Field("mOrigin", &BasePanel::mOrigin);
    c.Property("mRectTransform", &BasePanel::mRectTransform);
    c.Property("mAudioSource", &BasePanel::mAudioSource);
    c.Method("Open", &BasePanel::Open);
    // Both signatures share one script name; Overload picks which C++ function is meant, as the
    // bare member name would be ambiguous.
    c.Method("Close", engine::lua::Overload<engine::RoutineHandle(Transform*)>(&BasePanel::Close));
    c.Method("Close", engine::lua::Overload<engine::RoutineHandle()>(&BasePanel::Close));
    c.Method("ChangeMask", &BasePanel::ChangeMask);
    c.Method("PlaySound", &BasePanel::PlaySound);
}
