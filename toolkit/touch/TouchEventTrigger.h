#pragma once
// Turns the event system's press, drag, release and click notifications of a world object (one with a 3D or 2D
// collider seen by a camera with the physics raycasters, or a world-space UI element) into four callbacks with
// screen and world positions, and tells a drag-out (the pointer left the tap distance) with its direction.
//
//   auto* trigger = TouchEventTrigger::Get(box);
//   trigger->onTouchMoved = [](engine::SceneObject* sender, TouchEventData e) { sender->transform()->... };
//   trigger->onClick = ...;   // a tap that stayed within the tap distance
//
// The order for one touch is began, moved (zero or more), ended, then click when released over the object
// within the tap distance. By default one pointer is tracked at a time: a second finger is ignored for its
// whole touch. Events that carry no press camera (screen-overlay UI) are ignored. A callback that throws is
// logged and the touch goes on. Main thread only.
#include <cstdint>
#include <limits>
#include <map>

#include "engine/lua/BindFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "toolkit/touch/TouchEventData.h"
#include "toolkit/touch/TouchEventDelegate.h"

namespace engine {
class Camera;
class EventSystem;
class SceneObject;
} // namespace engine

class TouchEventTrigger : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IDragHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerClickHandler {
public:
    using TouchEventDelegate = ::TouchEventDelegate;
    // The pointer id that means no pointer.
    static constexpr int32_t NO_POINTER = std::numeric_limits<int32_t>::min();

    TouchEventDelegate onTouchBegan;
    TouchEventDelegate onTouchMoved;
    TouchEventDelegate onTouchEnded;
    TouchEventDelegate onClick;
    // Whether more than one pointer may be tracked at once.
    bool allowOverlapMultiFinger = false;
    // Multiplies the drag-out and tap distance.
    float dragOutSensitivity = 1.0f;

    // The scene's event system, shared by all triggers of a run.
    static engine::EventSystem* currentEventSystem();
    static void SetCurrentEventSystem(engine::EventSystem* eventSystem);

    // The object's trigger, added when it has none. A missing object throws NullReferenceError.
    static TouchEventTrigger* Get(engine::SceneObject* go);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Remembers the camera and gives its object the 3D and 2D physics raycasters it lacks.
    void SetEventCamera(engine::Camera* camera);
    engine::Camera* eventCamera() const;
    // Sets the four callbacks to none.
    void Clear();
    // Cuts off the current pointer's touch: its later moved, ended and click callbacks are skipped until its
    // next press. Meant for use inside a callback; nothing without a record for the current pointer.
    void BreakMoveAndEnd();
    // Whether the current pointer's drag-out was seen and its direction (degrees, 0 right, 90 up, 180 left,
    // -90 down) lies within [minValue, maxValue]; false when the current pointer has no record.
    bool IsDragOut(float minValue, float maxValue) const;

    // Screen pixels a touch may travel and still be a tap: screen height / 1080 x 10 x dragOutSensitivity.
    float DragOutThreshold() const;
    int32_t currentPointerId() const { return m_CurrentPointerId; }
    // The pointer's record, or none.
    const TouchEventData* FindTouchEventData(int32_t pointerId) const;

    void Awake() override;

    template <class V>
    void VisitFields(V& v) {
        v("allowOverlapMultiFinger", allowOverlapMultiFinger);
        v("dragOutSensitivity", dragOutSensitivity);
    }
    static void Bind(engine::lua::ClassBuilder<TouchEventTrigger>& c);

protected:
    std::map<int32_t, TouchEventData> m_TouchEventDataDict;
    std::map<int32_t, bool> m_BreakMoveAndEndDict;
    std::map<int32_t, bool> m_IsDragOutFinishedDict;
    std::map<int32_t, float> m_DragOutDirectionDict;
    int32_t m_CurrentPointerId = NO_POINTER;
    engine::Ref<engine::Camera> m_EventCamera;

private:
    // Whether the trigger takes events of this pointer now (its own record, overlap allowed, or nobody tracked).
    bool Accepts(int32_t pointerId) const;
    // Drag, release and click need the pointer's own record besides; answers it or none.
    TouchEventData* TrackedRecord(const engine::PointerEventData& eventData);
    engine::Vector3 Project(const engine::PointerEventData& eventData) const;
    bool IsCutOff(int32_t pointerId) const;
    void ResetPointerData();
    void ErasePointer(int32_t pointerId);
    // Runs a callback with a copy of the record; false when the callback destroyed this trigger.
    bool Raise(const TouchEventDelegate& callback, const TouchEventData& record);
};
