/*
 * Loads a panel template, copies it and places the copy under a canvas, for Create to look up the
 * panel component on it. Failures are logged and answered with null.
 */
#include "shell/panels/PanelFactory.h"

#include "engine/assets/Resources.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "engine/ui/Canvas.h"

// A square screen, say 1000 by 1000, counts as portrait.
bool PanelFactory::IsScreenLandscape() { return engine::Screen::height() < engine::Screen::width(); }

engine::SceneObject* PanelFactory::Place(const std::string& templateName, engine::Canvas* renderCanvas,
                                         const engine::Vector3& localPosition) {
    if (!renderCanvas) renderCanvas = engine::SceneObject::FindObjectOfType<engine::Canvas>();
    auto original = engine::Resources::Load<engine::Template>(templateName);
    if (!original) {
        engine::Log::Error("Panel template not found: " + templateName);
        return nullptr;
    }
    engine::SceneObject* copy = engine::Instantiate(*original);
    if (!copy) {
        engine::Log::Error("Panel template could not be instantiated: " + templateName);
        return nullptr;
    }
    if (renderCanvas) copy->transform()->SetParent(renderCanvas->transform(), true);
    else engine::Log::Warning("No canvas for the panel " + templateName + ": it stays at the scene root");
    // Scale and local position are relative to the parent, and parenting that keeps the world
    // position may rewrite them, so both are set afterwards.
    copy->transform()->SetLocalScale(engine::Vector3(1, 1, 1));
    copy->transform()->SetLocalPosition(localPosition);
    return copy;
}

void PanelFactory::DropCopyWithoutPanel(const std::string& templateName, engine::SceneObject* copy) {
    engine::Log::Error("Panel template " + templateName + " has no panel component on its root");
    // Without this the unusable copy would stay in the scene while Create answers null.
    engine::Object::Destroy(copy);
}
