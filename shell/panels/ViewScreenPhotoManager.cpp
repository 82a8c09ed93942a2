/*
 * Builds the screenshot viewer from the template that fits the screen's orientation and passes it
 * the photo, the gift picture and the callbacks, with a Lua entry to the same call. The panel
 * itself does the rest of the work.
 */
#include "shell/panels/ViewScreenPhotoManager.h"

#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "shell/panels/PanelFactory.h"
#include "shell/panels/ViewScreenPhotoScript.h"

ViewScreenPhotoScript* ViewScreenPhotoManager::Show(std::shared_ptr<engine::Texture> showingPhoto,
                                                    std::shared_ptr<engine::Texture> bubleGift,
                                                    PhotoAction onShowClicked, PhotoAction onSaveClicked,
                                                    PhotoAction onShareClicked, std::function<void()> onShareFinished,
                                                    engine::Canvas* renderCanvas, engine::Transform* tran) {
    auto* panel = PanelFactory::Create<ViewScreenPhotoScript>(
        PanelFactory::Oriented("ViewScreenPhoto", PanelFactory::IsScreenLandscape()), renderCanvas,
        engine::Vector3(0, 0, 0));
    // Show runs only on a created panel; otherwise the callbacks are dropped uncalled. The moved
    // arguments are spent after this call, and the returned pointer is null when creation failed.
    if (panel)
        panel->Show(std::move(showingPhoto), std::move(bubleGift), std::move(onShowClicked), std::move(onSaveClicked),
                    std::move(onShareClicked), std::move(onShareFinished), tran);
    return panel;
}

void ViewScreenPhotoManager::Bind(engine::lua::ClassBuilder<ViewScreenPhotoManager>& c) {
    c.Static("Show", &ViewScreenPhotoManager::Show);
}
