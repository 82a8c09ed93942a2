#pragma once
// Opens the notice panel: "ShowNotifyL" on a landscape screen, else "ShowNotifyP", under the canvas at (0, 0, 0).
#include <functional>
#include <memory>

#include "engine/assets/Texture.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

class ShowNotifyScript;

class ShowNotifyManager {
public:
    // None when the template is missing.
    static ShowNotifyScript* Show(std::shared_ptr<engine::Texture> mainTex, std::shared_ptr<engine::Texture> title,
                                  std::shared_ptr<engine::Texture> info, std::function<void()> onClickGo,
                                  engine::Canvas* renderCanvas, engine::Transform* tran);

    static void Bind(engine::lua::ClassBuilder<ShowNotifyManager>& c);
};
