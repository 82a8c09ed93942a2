/*
 * Offers coins for a rewarded video. Show fills the panel and opens it, StartUp wires the buttons
 * and subscribes to the video-close event, and Update keeps the get button in step with whether a
 * video is ready. A tap plays the video under the key mClaimCoin, and each closing video is then
 * reported through OnVideoPlayed as 1 or 0. The close event belongs to ZNUtils, not to the panel,
 * so OnDestroy has to take the handler off again.
 */
#include "shell/panels/ClaimCoinScript.h"

#include "core/bridge/ZNUtils.h"
#include "core/services/EventTriggerListener.h"
#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/panels/PanelText.h"
#include "shell/panels/VideoButtonLook.h"

using engine::Tweens;

void ClaimCoinScript::Show(std::shared_ptr<engine::Texture> coinTex, std::function<void(int)> onVideoPlayedCallback,
                           int count, engine::Transform* tran) {
    mOrigin = engine::Ref<engine::Transform>(tran);
    // Gives the button its waiting look until the first Update asks for the real state. The pulse
    // tween may still be null here, as StartUp makes it.
    RefreshGetButton(false);
    if (engine::RawImage* icon = coinIcon.Get()) {
        icon->SetTexture(std::move(coinTex));
        icon->SetNativeSize();
    }
    // Show replaces all listeners, so one added before this call is lost. An empty callback is not
    // added.
    OnVideoPlayed.Clear();
    if (onVideoPlayedCallback) OnVideoPlayed.Add(std::move(onVideoPlayedCallback));
    PanelText::SetWord(coinText.Get(), "WANT_MORE_COINS");
    // A count of 50 reads "+50".
    if (countText) countText->SetText("+" + std::to_string(count));
    Open(tran);
}

engine::Routine ClaimCoinScript::StartUp() {
    // Hidden until OnOpenReady, so the offer appears once the panel has finished growing.
    if (getBtn) getBtn->gameObject()->SetActive(false);
    engine::Ref<ClaimCoinScript> self(this);
    if (engine::Text* decline = closeTextBtn.Get()) {
        auto* listener = TAVRO::MODULE::EventTriggerListener::Get(decline->gameObject());
        listener->OnUiClick.Clear();
        PanelText::SetWord(decline, "NO_THANKS");
        listener->OnUiClick.Add([self] {
            ClaimCoinScript* panel = self.Get();
            if (!panel) return;
            ShakeCloseControl(panel->closeTextBtn.Get());
            panel->Close(panel->mOrigin.Get());
        });
        // Set to zero now so that the button stays unseen during the delay before it grows.
        decline->transform()->SetLocalScale(engine::Vector3(0, 0, 0));
        Tweens::DoScale(decline->transform(), 1.0f, DECLINE_GROW_SECONDS)
            ->SetEase(engine::Ease::OutBack)
            ->SetDelay(DECLINE_DELAY_SECONDS);
    }
    if (engine::Image* button = getBtn.Get()) {
        auto* listener = TAVRO::MODULE::EventTriggerListener::Get(button->gameObject());
        listener->OnUiClick.Clear();
        listener->OnUiClick.Add([self] {
            if (ClaimCoinScript* panel = self.Get()) panel->OnGetBtnClicked();
        });
        // The endless pulse is kept in getBtnAnim for RefreshGetButton to pass on. With auto-kill
        // off it has to be killed by hand, which OnDestroy does.
        getBtnAnim = Tweens::DoScale(button->transform(), PULSE_SCALE, PULSE_SECONDS)
                         ->SetEase(engine::Ease::Linear)
                         ->SetLoops(-1, engine::LoopType::Yoyo)
                         ->SetAutoKill(false);
    }
    // Removing the stored id first keeps a second run of StartUp from leaving two handlers, which
    // would report each video twice.
    ZNUtils::OnGetFreeRewardVideoClose().RemoveById(m_videoCloseHandler);
    m_videoCloseHandler = ZNUtils::OnGetFreeRewardVideoClose().Add([self](const std::string& key, int) {
        if (ClaimCoinScript* panel = self.Get()) panel->OnRewardVideoClosed(key);
    });
    // The base part comes last: it wires closeBtn and waits a frame.
    engine::Routine base = BasePanel::StartUp();
    co_await std::move(base);
}

void ClaimCoinScript::OnOpenReady() {
    if (getBtn) getBtn->gameObject()->SetActive(true);
}

// Asked every frame, because a video can become ready while the panel is open.
void ClaimCoinScript::Update() { RefreshGetButton(ZNUtils::IsGetFreeRewardVideoReady(false, "")); }

// The look is built anew from the current parts on each call, so no pointer to them is held
// between frames.
void ClaimCoinScript::RefreshGetButton(bool ready) {
    VideoButtonLook look;
    look.waitingText = btnText.Get();
    look.offerText1 = btnText1.Get();
    look.offerText2 = btnText2.Get();
    look.videoIcon = videoIcon.Get();
    look.button = getBtn.Get();
    look.pulse = getBtnAnim.get();
    look.Refresh(ready);
}

void ClaimCoinScript::OnGetBtnClicked() {
    // Asked again at the tap, since the answer of the last Update may no longer hold. A tap
    // without a ready video raises no event.
    if (!ZNUtils::IsGetFreeRewardVideoReady(false, "")) return;
    OnStartPlayGetFreeRewardVideo.Invoke();
    ZNUtils::PlayGetFreeRewardVideo(mClaimCoin, true);
}

// For the panel's own key the result is 1 if it is unlocked and 0 if not; for another key it is 0
// without asking for the unlock.
void ClaimCoinScript::OnRewardVideoClosed(const std::string& key) {
    // Every closing video is reported, but only this panel's own key can pay: another offer's unlocked
    // video must not grant the coins as well.
    OnVideoPlayed.Invoke(key == mClaimCoin && ZNUtils::IsGetFreeUnlocked(key) ? 1 : 0);
}

void ClaimCoinScript::OnDestroy() {
    ZNUtils::OnGetFreeRewardVideoClose().RemoveById(m_videoCloseHandler);
    // Zero marks that no handler is held.
    m_videoCloseHandler = 0;
    if (getBtnAnim) getBtnAnim->Kill();
}

void ClaimCoinScript::RegisterType() { engine::ComponentRegistry::Register<ClaimCoinScript>("ClaimCoinScript"); }

void ClaimCoinScript::Bind(engine::lua::ClassBuilder<ClaimCoinScript>& c) {
    // Scripts also reach the inherited members, such as Close and OnClosed, through this base.
    c.Base<BasePanel>();
    c.Method("Show", &ClaimCoinScript::Show);
    c.Field("getBtn", &ClaimCoinScript::getBtn);
    c.Field("btnText", &ClaimCoinScript::btnText);
    c.Field("btnText1", &ClaimCoinScript::btnText1);
    c.Field("btnText2", &ClaimCoinScript::btnText2);
    c.Field("countText", &ClaimCoinScript::countText);
    c.Field("coinText", &ClaimCoinScript::coinText);
    c.Field("closeTextBtn", &ClaimCoinScript::closeTextBtn);
    c.Field("videoIcon", &ClaimCoinScript::videoIcon);
    c.Field("coinIcon", &ClaimCoinScript::coinIcon);
    c.Event("OnVideoPlayed", &ClaimCoinScript::OnVideoPlayed);
    c.Event("OnStartPlayGetFreeRewardVideo", &ClaimCoinScript::OnStartPlayGetFreeRewardVideo);
    c.Constant("mClaimCoin", std::string(mClaimCoin));
}
