#pragma once
// The video half of an own video interstitial: plays the cached video with a countdown ("30" until the
// player knows the length, then the whole seconds left, measured in unscaled time from the panel's start),
// a skip button that shows after the skip delay when skipping is allowed, and a sound switch. A tap on the
// video or the panel's click area reports a click and opens the store link. A playback error, or a player
// that has reported no length 30 s after the start, announces the interstitial's failure and skips to the
// end card, so the screen always has a way out.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "shell/promotion/DisplayModels.h"
#include "shell/widgets/WebImage.h"

namespace MoreGame {

class VideoPlayPanel : public engine::Component {
public:
    // The countdown shown until the length is known, and how long the player may take to report it.
    static constexpr const char* WAITING_TEXT = "30";
    static constexpr float LENGTH_WAIT_SECONDS = 30.0f;
    static constexpr const char* NO_LENGTH_ERROR = "no length reported";

    engine::Ref<engine::VideoPlayer> video;
    engine::Ref<engine::Image> timeBtn;
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Image> soundBtn;
    engine::Ref<engine::Image> soundBtnMark;
    engine::Ref<engine::Image> skipBtn;
    engine::Ref<engine::Text> skipText;
    engine::Ref<engine::Graphic> blockBtn;
    engine::Ref<WebImage> gameIcon;
    engine::Ref<engine::Text> gameName;
    engine::Ref<engine::Text> gameDesc;
    engine::Ref<engine::Image> playBtn;
    engine::Ref<engine::Text> playText;

    float duration = 0;
    float startTime = 0;
    float t = 0;
    std::string videoUrl;
    float videoSkipDelay = 0;
    bool isInited = false;
    std::shared_ptr<DisplayInterstitialModel> model;
    std::function<void()> onVideoFinished;
    std::function<void()> onClickSkip;
    std::function<void()> onClickPlay;

    void SetData(std::shared_ptr<DisplayInterstitialModel> model, std::function<void()> onVideoFinished,
                 std::function<void()> onClickSkip, std::function<void()> onClickPlay);
    // The failure path: 121, the end card, "Video Play Error===>" + the error. Once.
    void OnPlayError(const std::string& error);

    void Start() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("video", video);
        v("timeBtn", timeBtn);
        v("timeText", timeText);
        v("soundBtn", soundBtn);
        v("soundBtnMark", soundBtnMark);
        v("skipBtn", skipBtn);
        v("skipText", skipText);
        v("blockBtn", blockBtn);
        v("gameIcon", gameIcon);
        v("gameName", gameName);
        v("gameDesc", gameDesc);
        v("playBtn", playBtn);
        v("playText", playText);
        v("videoUrl", videoUrl);
    }

    static void RegisterType();

private:
    void Click();
    void SetMuted(bool muted);

    bool m_failed = false;
    float m_startedAt = 0; // unscaled time of Start, for the length wait whatever startTime says
};

} // namespace MoreGame
