/*
 * Receives UI events on its own object and repeats them on the components of another object, the
 * target. Each handler hands its switch, the event record and the matching interface method to
 * Relay, which decides whether to forward and calls the components that implement that interface.
 * Dragging needs more: the forwarder remembers that a drag is open and its latest record, so that
 * it can send the end itself when either side becomes inactive. OnBeginDrag opens that state and
 * EndDragStep closes it; drag steps outside it are not forwarded.
 */
#include "toolkit/touch/ForwardEvent.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/touch/HandlerArgs.h"

// H is the handler interface and D its record type, so one body serves pointer, axis and plain
// events. Neither the target's active state nor that of its components is checked, which lets an
// end of drag reach a target that was just hidden.
template <class H, class D>
void ForwardEvent::Relay(bool enabled, D& eventData, void (H::*handler)(D&)) {
    // forwardAll overrides the single switches: with forwardAll on and onDrop off, a drop is still
    // forwarded. m_relaying breaks loops, such as a target that is this very object or one that
    // forwards back here; any event arriving during a relay is dropped, not queued.
    if (!(forwardAll || enabled) || m_relaying) return;
    engine::SceneObject* to = target.Get();
    // The target is read once, so a handler that assigns another one affects only the next event.
    if (!to) return;
    m_relaying = true;
    // A handler may destroy this forwarder; the flag outlives it and guards the write to
    // m_relaying after the loop.
    auto life = Life();
    // Handles, because a handler may destroy other components of the target.
    std::vector<engine::Ref<engine::Component>> components(to->components().begin(), to->components().end());
    // The list is a snapshot: components added by a handler wait for the next event, and a
    // destroyed one gives null, which the cast passes through as null. The cast goes sideways from
    // Component to an interface it may or may not implement.
    for (const engine::Ref<engine::Component>& c : components)
        if (auto* h = dynamic_cast<H*>(c.Get())) engine::Runtime::Guard("ForwardEvent", [&] { (h->*handler)(eventData); });
    if (life->alive) m_relaying = false;
}

void ForwardEvent::OnPointerEnter(engine::PointerEventData& e) {
    Relay(onPointerEnter, e, &engine::IPointerEnterHandler::OnPointerEnter);
}
void ForwardEvent::OnPointerExit(engine::PointerEventData& e) {
    Relay(onPointerExit, e, &engine::IPointerExitHandler::OnPointerExit);
}
void ForwardEvent::OnDrop(engine::PointerEventData& e) { Relay(onDrop, e, &engine::IDropHandler::OnDrop); }
void ForwardEvent::OnPointerDown(engine::PointerEventData& e) {
    Relay(onPointerDown, e, &engine::IPointerDownHandler::OnPointerDown);
}
void ForwardEvent::OnPointerUp(engine::PointerEventData& e) {
    Relay(onPointerUp, e, &engine::IPointerUpHandler::OnPointerUp);
}
void ForwardEvent::OnPointerClick(engine::PointerEventData& e) {
    Relay(onPointerClick, e, &engine::IPointerClickHandler::OnPointerClick);
}
void ForwardEvent::OnSelect(engine::BaseEventData& e) { Relay(onSelect, e, &engine::ISelectHandler::OnSelect); }
void ForwardEvent::OnDeselect(engine::BaseEventData& e) { Relay(onDeselect, e, &engine::IDeselectHandler::OnDeselect); }
void ForwardEvent::OnScroll(engine::PointerEventData& e) { Relay(onScroll, e, &engine::IScrollHandler::OnScroll); }
void ForwardEvent::OnMove(engine::AxisEventData& e) { Relay(onMove, e, &engine::IMoveHandler::OnMove); }
void ForwardEvent::OnUpdateSelected(engine::BaseEventData& e) {
    Relay(onUpdateSelected, e, &engine::IUpdateSelectedHandler::OnUpdateSelected);
}
void ForwardEvent::OnInitializePotentialDrag(engine::PointerEventData& e) {
    Relay(onInitializePotentialDrag, e, &engine::IInitializePotentialDragHandler::OnInitializePotentialDrag);
}
void ForwardEvent::OnSubmit(engine::BaseEventData& e) { Relay(onSubmit, e, &engine::ISubmitHandler::OnSubmit); }
void ForwardEvent::OnCancel(engine::BaseEventData& e) { Relay(onCancel, e, &engine::ICancelHandler::OnCancel); }

void ForwardEvent::OnBeginDrag(engine::PointerEventData& e) {
    // The drag counts as open even when the onBeginDrag switch is off or no target is set, so drag
    // steps can be forwarded on their own switch.
    m_DragEnabled = true;
    m_DragEventData = e;
    Relay(onBeginDrag, e, &engine::IBeginDragHandler::OnBeginDrag);
}

void ForwardEvent::OnEndDrag(engine::PointerEventData& e) { EndDragStep(e); }

// Shared by the normal end, a drag step that finds a side inactive, and OnDisable. The state is
// closed before relaying, so an OnDisable caused by a handler does not send the end again. The
// target's handlers receive the stored record, not the caller's.
void ForwardEvent::EndDragStep(engine::PointerEventData& e) {
    m_DragEnabled = false;
    m_DragEventData = e;
    Relay(onEndDrag, *m_DragEventData, &engine::IEndDragHandler::OnEndDrag);
}

void ForwardEvent::OnDrag(engine::PointerEventData& e) {
    // Stored before the check below, so the record is refreshed even for steps that are not
    // forwarded.
    m_DragEventData = e;
    if (!m_DragEnabled) return;
    engine::SceneObject* to = target.Get();
    // A missing target does not end the drag here, Relay just skips it; only a target that exists
    // but is inactive does, or this component being inactive or disabled.
    if ((to && !to->activeInHierarchy()) || !isActiveAndEnabled()) {
        // A separate copy, because EndDragStep assigns to m_DragEventData and must not be given a
        // reference into it.
        engine::PointerEventData last = *m_DragEventData;
        EndDragStep(last);
        return;
    }
    // Reached only between begin and end; after a forced end, further steps stop at the
    // m_DragEnabled test until the next OnBeginDrag.
    Relay(onDrag, e, &engine::IDragHandler::OnDrag);
}

// Without an open drag nothing is sent. Otherwise the target gets its end from the last stored
// record, as no new one arrives with this call.
void ForwardEvent::OnDisable() {
    if (!m_DragEnabled || !m_DragEventData) return;
    engine::PointerEventData last = *m_DragEventData;
    EndDragStep(last);
}

void ForwardEvent::Bind(engine::lua::ClassBuilder<ForwardEvent>& c) {
    c.Base<engine::Component>();
    c.Constructor([] { return engine::SceneObject::Create("ForwardEvent")->AddComponent<ForwardEvent>(); });
    c.Method("OnPointerEnter", WithRecordCopy(&ForwardEvent::OnPointerEnter));
    c.Method("OnPointerExit", WithRecordCopy(&ForwardEvent::OnPointerExit));
    c.Method("OnDrag", WithRecordCopy(&ForwardEvent::OnDrag));
    c.Method("OnDrop", WithRecordCopy(&ForwardEvent::OnDrop));
    c.Method("OnPointerDown", WithRecordCopy(&ForwardEvent::OnPointerDown));
    c.Method("OnPointerUp", WithRecordCopy(&ForwardEvent::OnPointerUp));
    c.Method("OnPointerClick", WithRecordCopy(&ForwardEvent::OnPointerClick));
    c.Method("OnSelect", WithRecordCopy(&ForwardEvent::OnSelect));
    c.Method("OnDeselect", WithRecordCopy(&ForwardEvent::OnDeselect));
    c.Method("OnScroll", WithRecordCopy(&ForwardEvent::OnScroll));
    c.Method("OnMove", WithRecordCopy(&ForwardEvent::OnMove));
    c.Method("OnUpdateSelected", WithRecordCopy(&ForwardEvent::OnUpdateSelected));
    c.Method("OnInitializePotentialDrag", WithRecordCopy(&ForwardEvent::OnInitializePotentialDrag));
    c.Method("OnBeginDrag", WithRecordCopy(&ForwardEvent::OnBeginDrag));
    c.Method("OnEndDrag", WithRecordCopy(&ForwardEvent::OnEndDrag));
    c.Method("OnSubmit", WithRecordCopy(&ForwardEvent::OnSubmit));
    c.Method("OnCancel", WithRecordCopy(&ForwardEvent::OnCancel));
    // Unlike the plain fields below, target goes through a getter and setter, so scripts handle
    // the scene object itself while the field keeps a reference.
    c.Property("target", [](const ForwardEvent& f) { return f.target.Get(); },
               [](ForwardEvent& f, engine::SceneObject* go) { f.target = engine::Ref<engine::SceneObject>(go); });
    c.Field("forwardAll", &ForwardEvent::forwardAll);
    c.Field("onPointerEnter", &ForwardEvent::onPointerEnter);
    c.Field("onPointerExit", &ForwardEvent::onPointerExit);
    c.Field("onDrag", &ForwardEvent::onDrag);
    c.Field("onDrop", &ForwardEvent::onDrop);
    c.Field("onPointerDown", &ForwardEvent::onPointerDown);
    c.Field("onPointerUp", &ForwardEvent::onPointerUp);
    c.Field("onPointerClick", &ForwardEvent::onPointerClick);
    c.Field("onSelect", &ForwardEvent::onSelect);
    c.Field("onDeselect", &ForwardEvent::onDeselect);
    c.Field("onScroll", &ForwardEvent::onScroll);
    c.Field("onMove", &ForwardEvent::onMove);
    c.Field("onUpdateSelected", &ForwardEvent::onUpdateSelected);
    c.Field("onInitializePotentialDrag", &ForwardEvent::onInitializePotentialDrag);
    c.Field("onBeginDrag", &ForwardEvent::onBeginDrag);
    c.Field("onEndDrag", &ForwardEvent::onEndDrag);
    c.Field("onSubmit", &ForwardEvent::onSubmit);
    c.Field("onCancel", &ForwardEvent::onCancel);
    // Bound with a getter alone, since the begin and end steps set this state.
    c.Property("dragEnabled", &ForwardEvent::dragEnabled);
}
