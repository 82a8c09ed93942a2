#pragma once
// Shows the album-or-camera choice: "LoadFromAlbumP" in every orientation, under the canvas at (0, 20, 0),
// without an opening animation.
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

class LoadFromAlbumScript;

class LoadFromAlbumManager {
public:
    // None when the template is missing.
    static LoadFromAlbumScript* Show(std::function<void()> onClickLoad, std::function<void()> onClickTake,
                                     std::function<std::shared_ptr<engine::Texture>()> onFinish,
                                     engine::Canvas* renderCanvas, engine::Transform* tran);

    static void Bind(engine::lua::ClassBuilder<LoadFromAlbumManager>& c);
};
