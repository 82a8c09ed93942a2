#pragma once
// Arbitrates the advertising surfaces on the channel "GOOGLE_PLAY": while two or more of the native banner,
// an interstitial and the big more-games buttons show, the visible buttons are hidden, and they come back
// once nothing else shows. This is its start: the boot hook, the flags and the arbitration.
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace MoreGame {

class PromoteUIManager {
public:
    // Boot hook: on "GOOGLE_PLAY" subscribes the six handlers to the native bridge's events, once.
    static void InitCallback();
    // Finds the visible big more-games buttons.
    static void CheckMoreGameStatus();
    // One arbitration.
    static void CheckAdStatus();

    // Where the visible big buttons come from: the more-games entry icons install their finder here.
    static inline std::function<std::vector<engine::SceneObject*>()> findVisibleBigMoreGame;

    static bool isBannerShow();
    static bool isMoreGameShow();
    static bool isInterstitialShow();
    static int showCount();
    static std::size_t closedCount();
};

} // namespace MoreGame

using MoreGame::PromoteUIManager;
