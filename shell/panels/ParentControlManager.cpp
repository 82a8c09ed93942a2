/*
 * Creates the parent control panel in the template for the requested orientation, connects the
 * caller's callback to its validation event and opens it from the given origin.
 */
#include "shell/panels/ParentControlManager.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "shell/panels/PanelFactory.h"
#include "shell/panels/ParentControlScript.h"

ParentControlScript* ParentControlManager::Show(bool isLandscape, std::function<void(bool)> onValidated,
                                                engine::Canvas* renderCanvas, engine::Transform* tran) {
    auto* panel = PanelFactory::Create<ParentControlScript>(PanelFactory::Oriented("ParentControl", isLandscape),
                                                            renderCanvas, engine::Vector3(0, 0, 0));
    if (!panel) return nullptr;
    panel->mOrigin = engine::Ref<engine::Transform>(tran);
    // Cleared first so that this caller's callback is the sole listener, and connected before Open
    // so that it is in place once the panel appears.
    panel->OnValidated.Clear();
    if (onValidated) panel->OnValidated.Add(std::move(onValidated));
    panel->Open(tran);
    return panel;
}

void ParentControlManager::Bind(engine::lua::ClassBuilder<ParentControlManager>& c) {
    c.Static("Show", &ParentControlManager::Show);
}
