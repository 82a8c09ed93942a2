/*
 * Runs a picture interstitial from slide-in to removal. Awake wires the taps, SetData fills the
 * content and callbacks and starts the slide-in, and Close lets the closing routine run once: it
 * announces the stop, slides the body out and calls onClickClose, which destroys the object.
 */
#include "shell/promotion/InterstitialPicPanel.h"

#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "shell/promotion/PromoteUIManager.h"

namespace MoreGame {

void InterstitialPicPanel::Awake() {
    engine::Ref<InterstitialPicPanel> self(this);
    auto onClose = [self](engine::SceneObject*, engine::PointerEventData&) {
        if (self) self->Close();
    };
    auto onPlay = [self](engine::SceneObject*, engine::PointerEventData&) {
        if (!self) return;
        // m_closing is tested before Close sets it, so the first tap opens the store and further
        // taps during the slide-out do nothing.
        if (self->onClickPlay && !self->m_closing) self->onClickPlay();
        self->Close();
    };
    if (close) Extensions::OnUpClick(close->gameObject(), onClose, true);
    if (image) Extensions::OnUpClick(image->gameObject(), onPlay, true);
    if (download) Extensions::OnUpClick(download->gameObject(), onPlay, true);
}

void InterstitialPicPanel::Report(const DisplayInterstitialModel& model, const char* actionType) const {
    PromoteUIManager::ReportInterstitial(model, actionType);
}

void InterstitialPicPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model) {
    if (!model) return;
    m_model = std::move(model);
    engine::Ref<InterstitialPicPanel> self(this);
    // Stored in the panel itself, so it holds a Ref to the panel and tests it when called.
    onClickPlay = [self] {
        if (!self || !self->m_model) return;
        self->Report(*self->m_model, "click");
        PromoteUIManager::OpenStoreLink(*self->m_model);
    };
    onClickClose = [self] {
        if (self) engine::Object::Destroy(self->gameObject());
    };
    // The mask stays active until the slide-in completes.
    if (mask) mask->gameObject()->SetActive(true);
    PromoteUIManager::FetchThroughClient(image.Get(), m_model->pictureId);
    const bool chinese = I18N::isChinese();
    if (button_zh) button_zh->gameObject()->SetActive(chinese);
    if (button_en) button_en->gameObject()->SetActive(!chinese);
    if (engine::RectTransform* body = container.Get()) {
        body->SetLocalScale(engine::Vector3(1, 1, 1));
        body->SetLocalPosition(engine::Vector3(0, 0, 0));
        // Puts the body at its hidden position first, so the tween to 0 starts from there even if
        // the layout had it elsewhere.
        body->SetAnchoredPosition(engine::Vector2(0, HIDDEN_Y));
        engine::Ref<engine::RectTransform> cover = mask;
        m_slideIn = engine::Tweens::DoAnchorPosY(body, 0.0f, SLIDE_SECONDS)
                        ->SetEase(engine::Ease::OutCubic)
                        ->SetId(TWEEN_ID)
                        ->OnComplete([cover] {
                            if (cover) cover->gameObject()->SetActive(false);
                        });
    }
    // Sent as the slide starts, without waiting for the picture to be fetched.
    Report(*m_model, "show");
}

void InterstitialPicPanel::Close() {
    if (m_closing) return;
    m_closing = true;
    StartRoutine(Closing());
}

engine::Routine InterstitialPicPanel::Closing() {
    PromoteUIManager::AnnounceInterstitial(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    // Stops a slide-in still under way, as two tweens would otherwise move the same Y in opposite
    // directions.
    if (m_slideIn) m_slideIn->Kill();
    if (engine::RectTransform* body = container.Get()) {
        auto slide = engine::Tweens::DoAnchorPosY(body, HIDDEN_Y, SLIDE_SECONDS)
                         ->SetEase(engine::Ease::InCubic)
                         ->SetId(TWEEN_ID);
        // The wait keeps the object in place until the slide-out ends, because onClickClose
        // destroys it.
        co_await slide->WaitForCompletion();
    }
    if (onClickClose) onClickClose();
}

void InterstitialPicPanel::RegisterType() {
    engine::ComponentRegistry::Register<InterstitialPicPanel>("InterstitialPicPanel");
}

} // namespace MoreGame
