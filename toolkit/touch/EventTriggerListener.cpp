/*
 * Passes each pointer and drag notification of its object on to the matching event, adding the
 * object itself as first argument. Callers obtain a listener through Get and subscribe to its
 * events; the component keeps no state of its own beyond the subscriptions. Subscribers receive
 * the pointer record by reference, so a change made by one is seen by those called after it.
 */
#include "toolkit/touch/EventTriggerListener.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* go) {
    if (!go) throw engine::NullReferenceError("EventTriggerListener.Get: the scene object is missing");
    // An existing listener is returned untouched, with its OnUiClick subscribers, so several
    // callers can share one object.
    if (auto* listener = go->GetComponent<EventTriggerListener>()) return listener;
    auto* listener = go->AddComponent<EventTriggerListener>();
    listener->OnUiClick.Clear();
    return listener;
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& eventData) {
    OnClick.Invoke(gameObject(), eventData);
    OnUiClick.Invoke();
}
void EventTriggerListener::OnPointerDown(engine::PointerEventData& eventData) { OnDown.Invoke(gameObject(), eventData); }
void EventTriggerListener::OnPointerEnter(engine::PointerEventData& eventData) { OnEnter.Invoke(gameObject(), eventData); }
// The event is named OnDragging because a class cannot have a method and a field both called
// OnDrag; the other drag events follow the same pattern.
void EventTriggerListener::OnDrag(engine::PointerEventData& eventData) { OnDragging.Invoke(gameObject(), eventData); }
void EventTriggerListener::OnEndDrag(engine::PointerEventData& eventData) {
    OnEndDragging.Invoke(gameObject(), eventData);
}
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& eventData) {
    OnBeginDragging.Invoke(gameObject(), eventData);
}
void EventTriggerListener::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    OnInitializePotentialDragging.Invoke(gameObject(), eventData);
}
void EventTriggerListener::OnPointerExit(engine::PointerEventData& eventData) { OnExit.Invoke(gameObject(), eventData); }
void EventTriggerListener::OnPointerUp(engine::PointerEventData& eventData) { OnUp.Invoke(gameObject(), eventData); }

// Only Get and the events are bound, not the handler methods, so through this binding scripts can
// subscribe but not call the pointer handlers directly.
void EventTriggerListener::Bind(engine::lua::ClassBuilder<EventTriggerListener>& c) {
    c.Base<engine::Component>();
    c.Static("Get", &EventTriggerListener::Get);
    c.Event("OnClick", &EventTriggerListener::OnClick);
    c.Event("OnDown", &EventTriggerListener::OnDown);
    c.Event("OnEnter", &EventTriggerListener::OnEnter);
    c.Event("OnExit", &EventTriggerListener::OnExit);
    c.Event("OnUp", &EventTriggerListener::OnUp);
    c.Event("OnDragging", &EventTriggerListener::OnDragging);
    c.Event("OnBeginDragging", &EventTriggerListener::OnBeginDragging);
    c.Event("OnEndDragging", &EventTriggerListener::OnEndDragging);
    c.Event("OnInitializePotentialDragging", &EventTriggerListener::OnInitializePotentialDragging);
    c.Event("OnUiClick", &EventTriggerListener::OnUiClick);
}
