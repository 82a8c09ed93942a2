/*
 * Builds the panel from the template for the orientation, then hands the caller's values to the
 * panel's own Show, which fills and opens it.
 */
#include "shell/panels/ClaimCoinManager.h"

#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "shell/panels/ClaimCoinScript.h"
#include "shell/panels/PanelFactory.h"

ClaimCoinScript* ClaimCoinManager::Show(bool isLandscape, std::shared_ptr<engine::Texture> coinTex, int coinCount,
                                        std::function<void(int)> onVideoPlayed, engine::Canvas* renderCanvas,
                                        engine::Transform* tran) {
    auto* panel = PanelFactory::Create<ClaimCoinScript>(PanelFactory::Oriented("ClaimCoin", isLandscape), renderCanvas,
                                                        engine::Vector3(0, 20, 0));
    // Without a panel the texture and the callback are dropped unused, and the caller gets null.
    if (panel) panel->Show(std::move(coinTex), std::move(onVideoPlayed), coinCount, tran);
    return panel;
}

void ClaimCoinManager::Bind(engine::lua::ClassBuilder<ClaimCoinManager>& c) { c.Static("Show", &ClaimCoinManager::Show); }
