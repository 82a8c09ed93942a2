/*
 * Data records passed by reference through event dispatch. The base carries the used flag and a
 * link to its event system, and the two derived records add navigation or pointer state. Most
 * pointer fields are plain storage filled in from outside; the cameras and the moving and
 * scrolling tests are computed from those fields on each call, so they cannot go stale.
 */
#pragma once
// What the event system hands to handlers: the base record (used flag, selection), the pointer record and
// the navigation record.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class SceneObject;
class EventSystem;
class BaseInputModule;

// None is the default of AxisEventData, so a new record carries no direction until one is set.
enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class BaseEventData {
public:
    static void Bind(engine::lua::ClassBuilder<BaseEventData>& c);
    explicit BaseEventData(EventSystem* eventSystem = nullptr) : m_eventSystem(eventSystem) {}
    virtual ~BaseEventData() = default;

    bool used() const { return m_used; }
    void Use() { m_used = true; }
    // Clears only the used flag, which lets one record be reused for several events; the pointer
    // and axis records do not override it, so their own fields keep their values.
    virtual void Reset() { m_used = false; }

    EventSystem* eventSystem() const { return m_eventSystem; }
    BaseInputModule* currentInputModule() const;
    SceneObject* selectedObject() const;
    void SetSelectedObject(SceneObject* object);

private:
    // Not owned, and may be null; the record must not be used after its event system is gone.
    EventSystem* m_eventSystem;
    bool m_used = false;
};

class AxisEventData : public BaseEventData {
public:
    static void Bind(engine::lua::ClassBuilder<AxisEventData>& c);
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
public:
    static void Bind(engine::lua::ClassBuilder<PointerEventData>& c);
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };

    using BaseEventData::BaseEventData;

    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> lastPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    Ref<SceneObject> pointerClick;
    // Write it through SetPointerPress, which moves the old value to lastPress; a direct
    // assignment leaves lastPress unchanged.
    Ref<SceneObject> pointerPress;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Every object the pointer is inside, nearest first.
    std::vector<Ref<SceneObject>> hovered;
    bool eligibleForClick = false;
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    double clickTime = 0;
    int clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    // Sets the pressed object and remembers the one before it.
    void SetPointerPress(SceneObject* object);
    // Comes from the hit currently under the pointer, while pressEventCamera comes from the hit
    // stored for the press, so the two can differ during a drag.
    Component* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
    Component* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
    // Any non-zero movement counts; there is no threshold here, so a delta of (0, 1) already gives
    // true.
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0.0f; }
};

} // namespace engine
