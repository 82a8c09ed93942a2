/*
 * Wires the end card's taps and fills the card from a model. The handlers installed by Start read
 * model, onClickClose and onClickPlay at the moment of the tap, so Start and SetData may run in
 * either order and a later SetData changes what a tap does.
 */
#include "shell/promotion/FinalPanel.h"

#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "shell/promotion/PromoteUIManager.h"

namespace MoreGame {

void FinalPanel::Start() {
    // Keeps a repeated Start from adding a second set of handlers, which would report each click
    // twice.
    if (m_wired) return;
    m_wired = true;
    if (playText) playText->SetText(I18N::Get("TAP_TO_PLAY"));
    engine::Ref<FinalPanel> self(this);
    if (closeBtn)
        Extensions::OnUpClick(
            closeBtn->gameObject(),
            [self](engine::SceneObject*, engine::PointerEventData&) {
                if (self && self->onClickClose) self->onClickClose();
            },
            true);
    // Shared by button and background; the click is reported before the callback runs.
    auto play = [self](engine::SceneObject*, engine::PointerEventData&) {
        if (!self) return;
        if (self->model) PromoteUIManager::ReportInterstitial(*self->model, "click");
        if (self->onClickPlay) self->onClickPlay();
    };
    if (playBtn) Extensions::OnUpClick(playBtn->gameObject(), play, false);
    if (bgImage) Extensions::OnUpClick(bgImage->gameObject(), play, false);
}

void FinalPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model_, std::function<void()> onClickClose_,
                         std::function<void()> onClickPlay_) {
    // A null model leaves the card and its callbacks unchanged.
    if (!model_) return;
    model = std::move(model_);
    onClickClose = std::move(onClickClose_);
    onClickPlay = std::move(onClickPlay_);
    if (gameName) gameName->SetText(model->gameName);
    if (gameDesc) gameDesc->SetText(model->gameDesc);
    PromoteUIManager::FetchThroughClient(gameIcon.Get(), model->gameIconUrl);
    PromoteUIManager::FetchThroughClient(bgImage.Get(), model->bgUrl);
}

void FinalPanel::RegisterType() { engine::ComponentRegistry::Register<FinalPanel>("FinalPanel"); }

} // namespace MoreGame
