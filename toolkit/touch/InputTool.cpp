/*
 * Answers whether the pointer is over UI by casting a probe through the current event system and
 * looking at which raycaster made the first hit. A manual override, kept with the running Runtime,
 * is asked first and can make the answer true without a cast.
 */
#include "toolkit/touch/InputTool.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

namespace {
struct InputToolRunState {
    bool isOnUI = false;
};

// The event system's best hit at the point came from a canvas.
bool CanvasHitAt(engine::EventSystem& es, engine::Vector2 position) {
    engine::PointerEventData probe(&es);
    probe.position = position;
    std::vector<engine::RaycastResult> hits;
    es.RaycastAll(probe, hits);
    engine::RaycastResult first = engine::BaseInputModule::FindFirstRaycast(hits);
    if (!first.isValid()) return false;
    // Only the front hit decides, so a world object in front of a canvas gives false. A valid hit
    // that names no module counts as canvas.
    return first.module == nullptr || dynamic_cast<engine::GraphicRaycaster*>(first.module) != nullptr;
}
} // namespace

bool InputTool::isOnUI() {
    engine::Runtime* rt = engine::Runtime::Current();
    // Without a current runtime the override reads as false, and SetIsOnUI drops the value.
    return rt && rt->Service<InputToolRunState>().isOnUI;
}

void InputTool::SetIsOnUI(bool value) {
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->Service<InputToolRunState>().isOnUI = value;
}

bool InputTool::CheckMouseOnUI() { return isOnUI() || CheckMouseOnUiCanvas(); }

bool InputTool::CheckMouseOnUiCanvas() {
    engine::EventSystem* es = engine::EventSystem::current.Get();
    if (!es) return false;
    // A finger takes precedence over the mouse position.
    if (engine::Input::touchSupported() && engine::Input::touchCount() > 0)
        return CanvasHitAt(*es, engine::Input::GetTouch(0).position);
    engine::Vector3 mouse = engine::Input::mousePosition();
    return CanvasHitAt(*es, engine::Vector2(mouse.x, mouse.y));
}

void InputTool::Bind(engine::lua::ClassBuilder<InputTool>& c) {
    c.StaticProperty("isOnUI", [] { return InputTool::isOnUI(); }, [](bool v) { InputTool::SetIsOnUI(v); });
    c.Static("CheckMouseOnUI", &InputTool::CheckMouseOnUI);
    c.Static("CheckMouseOnUiCanvas", &InputTool::CheckMouseOnUiCanvas);
}
