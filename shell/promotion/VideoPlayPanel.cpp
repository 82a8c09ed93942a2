/*
 * Runs an own video interstitial from its setup to its end. SetData takes in the model, the cached
 * file and the callbacks; Start wires the taps and starts the player; Update first polls for the
 * video's length and only then counts down and offers the skip button. Player errors and a length
 * that never comes meet in OnPlayError, which leaves through the same callback as the skip button.
 * The three callbacks may be empty.
 */
#include "shell/promotion/VideoPlayPanel.h"

#include <cfloat>
#include <cmath>
#include <filesystem>

#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "shell/promotion/PromoteManager.h"
#include "shell/promotion/PromoteUIManager.h"

namespace MoreGame {

void VideoPlayPanel::SetData(std::shared_ptr<DisplayInterstitialModel> model_, std::function<void()> onVideoFinished_,
                             std::function<void()> onClickSkip_, std::function<void()> onClickPlay_) {
    if (!model_) return;
    if (engine::VideoPlayer* player = video.Get()) {
        // The player's event can outlast the panel, so the handler holds a reference it can test
        // instead of a bare this.
        engine::Ref<VideoPlayPanel> self(this);
        player->errorReceived.Add([self](engine::VideoPlayer*, const std::string& error) {
            if (self) self->OnPlayError(error);
        });
        PromoteManager* client = PromoteManager::Instance();
        std::error_code ec;
        // Only a video already on disk is given to the player. The error code overload makes a
        // failed file check count as "not there" instead of throwing.
        if (client && std::filesystem::exists(client->GetVideoFullLocalPath(model_->videoUrl), ec)) {
            videoUrl = client->GetVideoShortLocalPath(model_->videoUrl);
            player->SetUrl(videoUrl);
        }
    }
    if (gameName) gameName->SetText(model_->gameName);
    if (gameDesc) gameDesc->SetText(model_->gameDesc);
    PromoteUIManager::FetchThroughClient(gameIcon.Get(), model_->gameIconUrl);
    onVideoFinished = std::move(onVideoFinished_);
    onClickSkip = std::move(onClickSkip_);
    onClickPlay = std::move(onClickPlay_);
    // The model is moved only after its last use through model_, which is null from here on; the
    // lines below must read the member.
    model = std::move(model_);
    PromoteUIManager::ReportInterstitial(*model, "show");
    videoSkipDelay = model->videoSkipDelay;
    isInited = true;
}

void VideoPlayPanel::Start() {
    startTime = engine::Time::unscaledTime();
    m_startedAt = startTime;
    if (timeText) timeText->SetText(WAITING_TEXT);
    if (skipText) skipText->SetText(I18N::Get("SKIP"));
    if (playText) playText->SetText(I18N::Get("TAP_TO_PLAY"));
    if (soundBtnMark) soundBtnMark->gameObject()->SetActive(false);

    engine::Ref<VideoPlayPanel> self(this);
    auto click = [self](engine::SceneObject*, engine::PointerEventData&) {
        if (self) self->Click();
    };
    if (blockBtn) Extensions::OnUpClick(blockBtn->gameObject(), click, false);
    if (video) Extensions::OnUpClick(video->gameObject(), click, false);
    if (skipBtn) {
        skipBtn->gameObject()->SetActive(false);
        Extensions::OnUpClick(
            skipBtn->gameObject(),
            [self](engine::SceneObject*, engine::PointerEventData&) {
                if (self && self->onClickSkip) self->onClickSkip();
            },
            true);
    }
    if (soundBtn)
        Extensions::OnUpClick(
            soundBtn->gameObject(),
            [self](engine::SceneObject*, engine::PointerEventData&) {
                if (!self || !self->soundBtnMark) return;
                // An active mark means muted. Start hides the mark, so the first tap mutes and the
                // second brings the sound back.
                bool muted = !self->soundBtnMark->gameObject()->activeSelf();
                self->soundBtnMark->gameObject()->SetActive(muted);
                self->SetMuted(muted);
            },
            true);
    // The template's player waits for its path; the panel starts it.
    if (engine::VideoPlayer* player = video.Get()) player->Play();
}

void VideoPlayPanel::Click() {
    if (model) PromoteUIManager::ReportInterstitial(*model, "click");
    if (onClickPlay) onClickPlay();
}

void VideoPlayPanel::SetMuted(bool muted) {
    engine::VideoPlayer* player = video.Get();
    if (!player) return;
    // At least track 0 is set, even while the player reports no tracks.
    const std::uint16_t tracks = std::max<std::uint16_t>(player->audioTrackCount(), 1);
    for (std::uint16_t track = 0; track < tracks; ++track) player->SetDirectAudioMute(track, muted);
}

void VideoPlayPanel::OnPlayError(const std::string& error) {
    if (m_failed) return;
    // Raised before the callbacks, so that an error arriving while they run is dropped. It also
    // absorbs the calls Update repeats each frame once the length wait has run out.
    m_failed = true;
    PromoteUIManager::AnnounceInterstitial(ZNUtils::_ACTION_VOID_CALLBACK_INTERSTITIAL_FAIL);
    if (onClickSkip) onClickSkip();
    engine::Log::Error("Video Play Error===>" + error);
}

void VideoPlayPanel::Update() {
    const float now = engine::Time::unscaledTime();
    // Zero means the length is not known yet. Until it is, the method returns early, so neither
    // the countdown nor the skip button moves on.
    if (std::fabs(duration) < FLT_MIN) {
        if (engine::VideoPlayer* player = video.Get())
            duration = static_cast<float>(player->lengthMilliseconds()) / 1000.0f;
        if (std::fabs(duration) < FLT_MIN && now - m_startedAt >= LENGTH_WAIT_SECONDS) OnPlayError(NO_LENGTH_ERROR);
        return;
    }
    if (isInited) {
        // Counted from Start, not from the first picture: if a 15.5 s video reports its length
        // after 2 s, the countdown opens at about 13.
        t = now - startTime;
        if (t > duration) {
            if (onVideoFinished) onVideoFinished();
            if (timeText) timeText->SetText("0");
        } else if (timeText) {
            // The cast drops the fraction, so 12.9 s left shows "12" and the last second shows
            // "0".
            timeText->SetText(std::to_string(static_cast<int>(duration - t)));
        }
    }
    // t stays 0 until the length is known, so a positive delay cannot run out before then.
    if (model && model->isShowSkip && t >= videoSkipDelay && skipBtn) skipBtn->gameObject()->SetActive(true);
}

void VideoPlayPanel::RegisterType() { engine::ComponentRegistry::Register<VideoPlayPanel>("VideoPlayPanel"); }

} // namespace MoreGame
