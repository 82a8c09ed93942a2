#pragma once
// Opens the claim-coins panel: "ClaimCoinL" or "ClaimCoinP" under the canvas at (0, 20, 0), growing from tran.
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

class ClaimCoinScript;

class ClaimCoinManager {
public:
    // None when the template is missing.
    static ClaimCoinScript* Show(bool isLandscape, std::shared_ptr<engine::Texture> coinTex, int coinCount,
                                 std::function<void(int)> onVideoPlayed, engine::Canvas* renderCanvas,
                                 engine::Transform* tran);

    static void Bind(engine::lua::ClassBuilder<ClaimCoinManager>& c);
};
