/*
 * Creates the album-or-camera panel through PanelFactory and passes the caller's actions to its
 * Show, which stores them for the click handlers.
 */
#include "shell/panels/LoadFromAlbumManager.h"

#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "shell/panels/LoadFromAlbumScript.h"
#include "shell/panels/PanelFactory.h"

LoadFromAlbumScript* LoadFromAlbumManager::Show(std::function<void()> onClickLoad, std::function<void()> onClickTake,
                                                std::function<std::shared_ptr<engine::Texture>()> onFinish,
                                                engine::Canvas* renderCanvas, engine::Transform* tran) {
    auto* panel = PanelFactory::Create<LoadFromAlbumScript>("LoadFromAlbumP", renderCanvas, engine::Vector3(0, 20, 0));
    // Open is not called here or in the panel's Show, so tran is merely remembered as the origin.
    if (panel) panel->Show(std::move(onClickLoad), std::move(onClickTake), std::move(onFinish), tran);
    return panel;
}

void LoadFromAlbumManager::Bind(engine::lua::ClassBuilder<LoadFromAlbumManager>& c) {
    c.Static("Show", &LoadFromAlbumManager::Show);
}
