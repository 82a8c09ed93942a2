/*
 * Wires the video half and the end card to one model and drives the screen one way, from video to
 * end card to destruction. SetData hands each half callbacks that lead back here, so neither half
 * needs to know the other. Two flags, one per step, let each step run once even when several
 * callbacks fire.
 */
#include "shell/promotion/InterstitialVideoPanel.h"

#include "core/bridge/ZNUtils.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "shell/promotion/PromoteUIManager.h"

namespace MoreGame {

void InterstitialVideoPanel::Start() {
    if (m_endCard) return; // an error before the start has already turned the screen
    if (videoPanel) videoPanel->gameObject()->SetActive(true);
    if (finalPanel) finalPanel->gameObject()->SetActive(false);
}

void InterstitialVideoPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model_) {
    if (!model_) return;
    model = std::move(model_);
    // The callbacks hold a Ref and test it, so one that arrives after the panel is destroyed does
    // nothing.
    engine::Ref<InterstitialVideoPanel> self(this);
    auto endCard = [self] {
        if (self) self->ShowEndCard();
    };
    auto play = [self] {
        if (self) self->OnClickPlay();
    };
    if (videoPanel) videoPanel->SetData(model, endCard, endCard, play);
    if (finalPanel)
        finalPanel->SetData(
            model,
            [self] {
                if (self) self->CloseScreen();
            },
            play);
}

void InterstitialVideoPanel::OnClickPlay() {
    if (model) PromoteUIManager::OpenStoreLink(*model);
}

void InterstitialVideoPanel::ShowEndCard() {
    if (m_endCard) return;
    // Set before the announcement, so a second end signal raised meanwhile returns at the check
    // above.
    m_endCard = true;
    PromoteUIManager::AnnounceInterstitial(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    if (videoPanel) videoPanel->gameObject()->SetActive(false);
    if (finalPanel) finalPanel->gameObject()->SetActive(true);
}

void InterstitialVideoPanel::CloseScreen() {
    if (m_closed) return;
    m_closed = true;
    PromoteUIManager::AnnounceInterstitial(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_STOP);
    engine::Object::Destroy(gameObject());
}

void InterstitialVideoPanel::RegisterType() {
    engine::ComponentRegistry::Register<InterstitialVideoPanel>("InterstitialVideoPanel");
}

} // namespace MoreGame
