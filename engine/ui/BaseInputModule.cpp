/*
 * Gives input modules their shared tools: choosing a raycast hit, turning an axis into a
 * direction, reusing event objects and tracking hover. The hover state lives in the pointer's own
 * event data, where pointerEnter is the current target and hovered lists the objects that were
 * sent enter.
 */
#include "engine/ui/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

EventSystem* BaseInputModule::eventSystem() const {
    return gameObject() ? gameObject()->GetComponent<EventSystem>() : nullptr;
}

void BaseInputModule::OnEnable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

// The order of the candidates decides the result. With no usable hit, an empty result is returned.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.gameObject) return r;
    return RaycastResult();
}

// Climbs from a and looks for each ancestor in b's chain, so the first match is the nearest.
SceneObject* BaseInputModule::FindCommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    if (x * x + y * y < deadZone * deadZone) return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// One object is reused, so a returned reference is overwritten by the next call.
BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!m_baseEventData) m_baseEventData = std::make_unique<BaseEventData>(eventSystem());
    m_baseEventData->Reset();
    return *m_baseEventData;
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
    if (!m_axisEventData) m_axisEventData = std::make_unique<AxisEventData>(eventSystem());
    m_axisEventData->Reset();
    m_axisEventData->moveVector = Vector2(x, y);
    m_axisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return *m_axisEventData;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, SceneObject* newEnterTarget) {
    if (!newEnterTarget || !data.pointerEnter) {
        // Iterates over a copy because a handler may change data.hovered.
        auto hovered = data.hovered;
        for (auto& h : hovered) ExecuteEvents::Execute(h.Get(), data, ExecuteEvents::pointerExitHandler);
        data.hovered.clear();
        if (!newEnterTarget) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnterTarget) return;
    Ref<SceneObject> target(newEnterTarget);
    // Objects at or above the common root get neither event: moving from one child to its sibling
    // exits the first and enters the second, while the parent stays hovered.
    SceneObject* commonRoot = FindCommonRoot(data.pointerEnter.Get(), newEnterTarget);
    if (SceneObject* old = data.pointerEnter.Get()) {
        for (SceneObject* o = old; o && o != commonRoot; o = o->parent()) {
            Ref<SceneObject> keep(o);
            ExecuteEvents::Execute(o, data, ExecuteEvents::pointerExitHandler);
            std::erase_if(data.hovered, [o](const Ref<SceneObject>& h) { return h.Get() == o || !h; });
            // The handler may have destroyed o, and then its parent can no longer be read.
            if (!keep) break;
        }
    }
    data.pointerEnter = target;
    if (!target) return;
    for (SceneObject* o = target.Get(); o && o != commonRoot; o = o->parent()) {
        Ref<SceneObject> keep(o);
        ExecuteEvents::Execute(o, data, ExecuteEvents::pointerEnterHandler);
        data.hovered.push_back(keep);
        if (!keep) break;
    }
}

} // namespace engine
