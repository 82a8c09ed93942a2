/*
 * Creates the notice panel from the template that fits the screen's orientation, hands it the
 * pictures, the go action and the origin transform, and offers the same call to Lua.
 */
#include "shell/panels/ShowNotifyManager.h"

#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "shell/panels/PanelFactory.h"
#include "shell/panels/ShowNotifyScript.h"

ShowNotifyScript* ShowNotifyManager::Show(std::shared_ptr<engine::Texture> mainTex, std::shared_ptr<engine::Texture> title,
                                          std::shared_ptr<engine::Texture> info, std::function<void()> onClickGo,
                                          engine::Canvas* renderCanvas, engine::Transform* tran) {
    auto* panel = PanelFactory::Create<ShowNotifyScript>(
        PanelFactory::Oriented("ShowNotify", PanelFactory::IsScreenLandscape()), renderCanvas, engine::Vector3(0, 0, 0));
    // The arguments are moved into the panel, so they must not be used after this line. When
    // creation fails they are left alone and the caller gets null.
    if (panel) panel->Show(std::move(mainTex), std::move(title), std::move(info), std::move(onClickGo), tran);
    return panel;
}

void ShowNotifyManager::Bind(engine::lua::ClassBuilder<ShowNotifyManager>& c) { c.Static("Show", &ShowNotifyManager::Show); }
