/*
 * Lets code and scripts attach handlers to the pointer and drag callbacks of a scene object. Get
 * finds or adds the listener component and the caller fills its event fields; when the UI event
 * system later calls an override, that override passes its event through Raise, which hands the
 * listener's own object and the pointer data to the handlers. Remove ends this by destroying the
 * component, and the doomed check in both Get and Raise covers the time until it is gone.
 */
#include "core/services/EventTriggerListener.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/Invoker.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace TAVRO::MODULE {

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* go) {
    if (!go) throw engine::NullReferenceError("EventTriggerListener.Get: the scene object is missing");
    // Looks through all listeners instead of taking the first, because after Remove a doomed one
    // can still sit on the object beside a live one.
    for (EventTriggerListener* listener : go->GetComponents<EventTriggerListener>())
        if (!listener->IsDoomed()) return listener;
    auto* listener = go->AddComponent<EventTriggerListener>();
    listener->OnUiClick.Clear();
    return listener;
}

void EventTriggerListener::Remove(engine::SceneObject* go) {
    if (!go) throw engine::NullReferenceError("EventTriggerListener.Remove: the scene object is missing");
    for (EventTriggerListener* listener : go->GetComponents<EventTriggerListener>())
        if (!listener->IsDoomed()) engine::Object::Destroy(listener);
}

void EventTriggerListener::Remove(engine::Graphic* graphic) {
    if (!graphic) throw engine::NullReferenceError("EventTriggerListener.Remove: the graphic is missing");
    Remove(graphic->gameObject());
}

void EventTriggerListener::SetCommonClick(VoidDelegate down, VoidDelegate up) {
    OnDown.Clear();
    // An empty action is left out, so the event stays Empty and Raise returns early. Clearing
    // first means repeated calls replace the handlers instead of stacking them.
    if (down) OnDown.Add(std::move(down));
    OnUp.Clear();
    if (up) OnUp.Add(std::move(up));
}

void EventTriggerListener::Raise(const PointerEvent& event, engine::PointerEventData& eventData) {
    if (IsDoomed() || event.Empty()) return;
    event.Invoke(gameObject(), eventData);
}

void EventTriggerListener::OnPointerClick(engine::PointerEventData& eventData) {
    // Checked here as well as in Raise, because OnUiClick is invoked directly and would otherwise
    // still fire on a doomed listener.
    if (IsDoomed()) return;
    Raise(OnClick, eventData);
    OnUiClick.Invoke();
}

void EventTriggerListener::OnPointerDown(engine::PointerEventData& eventData) { Raise(OnDown, eventData); }
void EventTriggerListener::OnPointerEnter(engine::PointerEventData& eventData) { Raise(OnEnter, eventData); }
// The event needs a name other than the override's, since a class cannot have a field and a method
// both called OnDrag.
void EventTriggerListener::OnDrag(engine::PointerEventData& eventData) { Raise(OnDragging, eventData); }
void EventTriggerListener::OnEndDrag(engine::PointerEventData& eventData) { Raise(OnEndDragging, eventData); }
void EventTriggerListener::OnBeginDrag(engine::PointerEventData& eventData) { Raise(OnBeginDragging, eventData); }
void EventTriggerListener::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    Raise(OnInitializePotentialDragging, eventData);
}
void EventTriggerListener::OnPointerExit(engine::PointerEventData& eventData) { Raise(OnExit, eventData); }
void EventTriggerListener::OnPointerUp(engine::PointerEventData& eventData) { Raise(OnUp, eventData); }

void EventTriggerListener::RegisterType() {
    engine::ComponentRegistry::Register<EventTriggerListener>("TAVRO.MODULE.EventTriggerListener");
}

void EventTriggerListener::Bind(engine::lua::ClassBuilder<EventTriggerListener>& c) {
    c.Static("Get", &EventTriggerListener::Get);
    // Overload selects one signature, as the bare name Remove is ambiguous when its address is
    // taken.
    c.Static("Remove", engine::lua::Overload<void(engine::SceneObject*)>(&EventTriggerListener::Remove));
    c.Static("Remove", engine::lua::Overload<void(engine::Graphic*)>(&EventTriggerListener::Remove));
    c.Method("SetCommonClick", &EventTriggerListener::SetCommonClick);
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

} // namespace TAVRO::MODULE
