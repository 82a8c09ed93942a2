/*
 * Implements the parts of the event records that need the full event system type, and exposes the
 * records to scripts. Module and selection queries are forwarded to the event system the record
 * was built with, so they answer its present state and not a snapshot from when the event was
 * made. Setting the selection through a record also passes that record on as the event data. The
 * pointer record keeps a short press history, which both C++ and script writes maintain through
 * SetPointerPress.
 */
#include "engine/ui/EventData.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Null when the record was built without an event system, as well as when that system has no
// active module.
BaseInputModule* BaseEventData::currentInputModule() const {
    return m_eventSystem ? m_eventSystem->currentInputModule() : nullptr;
}

SceneObject* BaseEventData::selectedObject() const {
    return m_eventSystem ? m_eventSystem->currentSelectedGameObject() : nullptr;
}

// Passes this record along, so the deselect and select handlers receive it in place of the event
// system's cached one. Without an event system the call does nothing.
void BaseEventData::SetSelectedObject(SceneObject* object) {
    if (m_eventSystem) m_eventSystem->SetSelectedGameObject(object, this);
}

void PointerEventData::SetPointerPress(SceneObject* object) {
    // Setting the same object again must not touch lastPress, or the earlier object would be lost.
    // Pressing A, then B, then B again leaves lastPress at A; a following null moves B into
    // lastPress.
    if (pointerPress.Get() == object) return;
    lastPress = pointerPress;
    pointerPress = Ref<SceneObject>(object);
}

void BaseEventData::Bind(lua::ClassBuilder<BaseEventData>& c) {
    c.ValueType();
    // Scripts build a record from an event system, just as C++ does; the used flag starts out
    // false.
    c.Constructor([](EventSystem* eventSystem) { return BaseEventData(eventSystem); });
    c.Property("used", &BaseEventData::used);
    c.Method("Use", &BaseEventData::Use);
    c.Method("Reset", &BaseEventData::Reset);
    c.Property("eventSystem", &BaseEventData::eventSystem);
    c.Property("currentInputModule", &BaseEventData::currentInputModule);
    // The setter goes through SetSelectedObject, so assigning from a script runs the whole
    // selection change with its notifications and does not merely store a value.
    c.Property("selectedObject", &BaseEventData::selectedObject, &BaseEventData::SetSelectedObject);
}

void AxisEventData::Bind(lua::ClassBuilder<AxisEventData>& c) {
    c.ValueType();
    // The base members, such as the used flag and the selection, are bound once on BaseEventData
    // and reached from here through this link.
    c.Base<BaseEventData>();
    c.Constructor([](EventSystem* eventSystem) { return AxisEventData(eventSystem); });
    c.Field("moveVector", &AxisEventData::moveVector);
    c.Field("moveDir", &AxisEventData::moveDir);
}

void PointerEventData::Bind(lua::ClassBuilder<PointerEventData>& c) {
    c.ValueType();
    c.Base<BaseEventData>();
    c.Constructor([](EventSystem* eventSystem) { return PointerEventData(eventSystem); });
    c.Enum<InputButton>("InputButton", {{"Left", InputButton::Left}, {"Right", InputButton::Right},
                                        {"Middle", InputButton::Middle}});
    c.Enum<FramePressState>("FramePressState", {{"Pressed", FramePressState::Pressed},
                                                {"Released", FramePressState::Released},
                                                {"PressedAndReleased", FramePressState::PressedAndReleased},
                                                {"NotChanged", FramePressState::NotChanged}});
    c.Field("pointerEnter", &PointerEventData::pointerEnter);
    c.Field("lastPress", &PointerEventData::lastPress);
    c.Field("rawPointerPress", &PointerEventData::rawPointerPress);
    c.Field("pointerDrag", &PointerEventData::pointerDrag);
    c.Field("pointerClick", &PointerEventData::pointerClick);
    // A property and not a plain field like its neighbours: a direct write would skip the update
    // of lastPress.
    c.Property("pointerPress", [](const PointerEventData& e) { return e.pointerPress.Get(); },
               [](PointerEventData& e, SceneObject* o) { e.SetPointerPress(o); });
    c.Field("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast);
    c.Field("pointerPressRaycast", &PointerEventData::pointerPressRaycast);
    c.Field("hovered", &PointerEventData::hovered);
    c.Field("eligibleForClick", &PointerEventData::eligibleForClick);
    c.Field("pointerId", &PointerEventData::pointerId);
    c.Field("position", &PointerEventData::position);
    c.Field("delta", &PointerEventData::delta);
    c.Field("pressPosition", &PointerEventData::pressPosition);
    c.Field("clickTime", &PointerEventData::clickTime);
    c.Field("clickCount", &PointerEventData::clickCount);
    c.Field("scrollDelta", &PointerEventData::scrollDelta);
    c.Field("useDragThreshold", &PointerEventData::useDragThreshold);
    c.Field("dragging", &PointerEventData::dragging);
    c.Field("button", &PointerEventData::button);
    // The two cameras have no setter because they are read out of the raycast results; assigning a
    // different result changes the answer.
    c.Property("enterEventCamera", &PointerEventData::enterEventCamera);
    c.Property("pressEventCamera", &PointerEventData::pressEventCamera);
    c.Method("IsPointerMoving", &PointerEventData::IsPointerMoving);
    c.Method("IsScrolling", &PointerEventData::IsScrolling);
}

} // namespace engine
