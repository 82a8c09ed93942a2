#pragma once
// Opens the screenshot viewer: "ViewScreenPhotoL" on a landscape screen, else "ViewScreenPhotoP", under the
// canvas at (0, 0, 0).
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

class ViewScreenPhotoScript;

class ViewScreenPhotoManager {
public:
    using PhotoAction = std::function<void(std::shared_ptr<engine::Texture>)>;

    // None when the template is missing.
    static ViewScreenPhotoScript* Show(std::shared_ptr<engine::Texture> showingPhoto,
                                       std::shared_ptr<engine::Texture> bubleGift, PhotoAction onShowClicked,
                                       PhotoAction onSaveClicked, PhotoAction onShareClicked,
                                       std::function<void()> onShareFinished, engine::Canvas* renderCanvas,
                                       engine::Transform* tran);

    static void Bind(engine::lua::ClassBuilder<ViewScreenPhotoManager>& c);
};
