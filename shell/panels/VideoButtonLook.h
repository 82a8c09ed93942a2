#pragma once
// The look of a get-it-free button that starts a reward video, refreshed every frame from whether a video is
// ready: the waiting label or the two halves of the offer, their colours, the video icon ("_s" while waiting,
// "_cn" in Chinese), the button's sprite and its pulse (paused while waiting, never rebuilt). Shared by the
// claim-coins panel and the daily bonus.
#include <memory>

#include "engine/math/Color.h"

namespace engine {
class Image;
class RawImage;
class Text;
class Tween;
} // namespace engine

struct VideoButtonLook {
    static constexpr const char* WAITING_KEY = "CONNECTING";
    static constexpr const char* OFFER1_KEY = "GET_FREE1";
    static constexpr const char* OFFER2_KEY = "GET_FREE2";
    static constexpr const char* ICON_PATH = "ClaimCoin/ads";
    static constexpr const char* WAITING_MARK = "_s";
    static constexpr const char* CHINESE_MARK = "_cn";
    static constexpr const char* READY_SPRITE = "ClaimCoin/f04";
    static constexpr const char* WAITING_SPRITE = "ClaimCoin/f03";
    static inline const engine::Color OFFER_COLOUR{0.67f, 0.396f, 0.09f, 1.0f};
    static inline const engine::Color WAITING_COLOUR{0.286f, 0.286f, 0.286f, 1.0f};

    // Any of them may be missing.
    engine::Text* waitingText = nullptr;
    engine::Text* offerText1 = nullptr;
    engine::Text* offerText2 = nullptr;
    engine::RawImage* videoIcon = nullptr;
    engine::Image* button = nullptr;
    engine::Tween* pulse = nullptr;

    void Refresh(bool ready) const;
};
