/*
 * Turns the polled state of mouse, touches and keys into event calls on scene objects.
 * UpdateModule records the mouse position that ShouldActivateModule compares, and Process does the
 * frame's work: the selected object first, then touches or mouse, then submit and cancel. Press
 * stores the targets of a press in the pointer's event data, and Release reads them back to decide
 * on click, drop and end of drag before clearing them. Handlers can destroy objects, so targets
 * are held in Ref handles across calls.
 */
#include "engine/ui/StandaloneInputModule.h"

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

void StandaloneInputModule::UpdateModule() {
    // The old position must be saved before it is overwritten, or the module would never see
    // movement.
    m_lastMousePosition = m_mousePosition;
    Vector3 mp = Input::mousePosition();
    m_mousePosition = Vector2(mp.x, mp.y);
}

bool StandaloneInputModule::ShouldActivateModule() const {
    // The base check comes first, so forceModuleActive can't override its refusal.
    if (!BaseInputModule::ShouldActivateModule()) return false;
    if (forceModuleActive) return true;
    bool active = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape);
    active = active || (m_mousePosition - m_lastMousePosition).SqrMagnitude() > 0;
    active = active || Input::GetMouseButtonDown(0) || Input::touchCount() > 0;
    return active;
}

void StandaloneInputModule::ActivateModule() {
    Vector3 mp = Input::mousePosition();
    // Setting both positions alike makes the movement zero until the next UpdateModule, so old
    // travel doesn't count as input.
    m_mousePosition = m_lastMousePosition = Vector2(mp.x, mp.y);
    EventSystem* es = eventSystem();
    if (!es) return;
    SceneObject* toSelect = es->currentSelectedGameObject();
    // An existing selection is kept; the configured first object is only the fallback, and it may
    // be null too.
    if (!toSelect) toSelect = es->firstSelectedGameObject.Get();
    es->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() { ClearSelection(); }

void StandaloneInputModule::Process() {
    // A selected object that used the frame's keys (a focused text field) keeps them from submit and cancel.
    bool used = SendUpdateEventToSelectedObject();
    // Touches come first, and the mouse is read only when there are none, so one contact isn't
    // handled as both.
    if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouseEvent();
    EventSystem* es = eventSystem();
    // This runs after the pointer work, so the keys go to whatever is selected once presses have
    // been handled.
    if (es && es->sendNavigationEvents && !used) SendSubmitEventToSelectedObject();
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return false;
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(es->currentSelectedGameObject(), data, ExecuteEvents::updateSelectedHandler);
    return data.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    if (!es || !es->currentSelectedGameObject()) return false;
    BaseEventData& data = GetBaseEventData();
    if (Input::GetKeyDown(KeyCode::Return))
        ExecuteEvents::Execute(es->currentSelectedGameObject(), data, ExecuteEvents::submitHandler);
    // The selected object is asked for again here, because a submit handler may have changed the
    // selection when both keys go down in one frame.
    if (Input::GetKeyDown(KeyCode::Escape))
        ExecuteEvents::Execute(es->currentSelectedGameObject(), data, ExecuteEvents::cancelHandler);
    return data.used();
}

bool StandaloneInputModule::ProcessTouchEvents() {
    int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        Touch touch = Input::GetTouch(i);
        // An indirect touch sends nothing, but it is still part of the count returned below and so
        // still holds back the mouse.
        if (touch.type == TouchType::Indirect) continue;
        bool pressed = false, released = false;
        PointerEventData* pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(*pointer, pressed, released);
        if (!released) {
            ProcessMove(*pointer);
            ProcessDrag(*pointer);
        } else {
            // The data is dropped only after ProcessTouchPress has sent the release events, which
            // need it.
            RemovePointerData(pointer);
        }
    }
    return count > 0;
}

void StandaloneInputModule::Press(PointerEventData& pointerEvent, SceneObject* currentOverGo) {
    // Handlers may destroy the object under the pointer; after each, it is read again through a handle.
    Ref<SceneObject> over(currentOverGo);
    pointerEvent.eligibleForClick = true;
    pointerEvent.delta = Vector2();
    pointerEvent.dragging = false;
    pointerEvent.useDragThreshold = true;
    pointerEvent.pressPosition = pointerEvent.position;
    pointerEvent.pointerPressRaycast = pointerEvent.pointerCurrentRaycast;
    // The selection is dealt with before pointer down goes out, so a handler that selects its
    // object on press isn't undone by this step.
    DeselectIfSelectionChanged(currentOverGo, pointerEvent);
    currentOverGo = over.Get();
    if (pointerEvent.pointerEnter.Get() != currentOverGo && pointerEvent.pointerId >= 0) {
        // A finger arrives over its object as it goes down.
        HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        pointerEvent.pointerEnter = over;
    }
    currentOverGo = over.Get();
    SceneObject* newPressed = ExecuteEvents::ExecuteHierarchy(currentOverGo, pointerEvent, ExecuteEvents::pointerDownHandler);
    currentOverGo = over.Get();
    SceneObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // When nothing answers pointer down, the click handler stands in as the pressed object, so
    // repeated presses on it can still be counted.
    if (!newPressed) newPressed = newClick;
    double now = Time::unscaledTime();
    if (newPressed && newPressed == pointerEvent.lastPress.Get()) {
        double diff = now - pointerEvent.clickTime;
        // With the default 0.3, presses at 1.0 and 1.2 seconds differ by 0.2 and give a count of
        // 2; a third at 1.6 is 0.4 later and starts again at 1.
        pointerEvent.clickCount = diff < doubleClickTime ? pointerEvent.clickCount + 1 : 1;
    } else {
        pointerEvent.clickCount = 1;
    }
    pointerEvent.SetPointerPress(newPressed);
    pointerEvent.rawPointerPress = Ref<SceneObject>(currentOverGo);
    pointerEvent.pointerClick = Ref<SceneObject>(newClick);
    // Stored only now, since the comparison above needs the time of the previous press.
    pointerEvent.clickTime = now;
    // The drag target is looked up separately, so it can be a different object from the pressed
    // one, such as a draggable parent around a button.
    pointerEvent.pointerDrag = Ref<SceneObject>(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
    if (SceneObject* drag = pointerEvent.pointerDrag.Get())
        ExecuteEvents::Execute(drag, pointerEvent, ExecuteEvents::initializePotentialDrag);
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released) {
    Ref<SceneObject> over = pointerEvent.pointerCurrentRaycast.gameObject;
    // A touch that begins and ends in one frame has both flags set and runs through press and then
    // release.
    if (pressed) Press(pointerEvent, over.Get());
    if (!released) return;
    Release(pointerEvent, over);
    // A lifted finger is over nothing any more.
    HandlePointerExitAndEnter(pointerEvent, nullptr);
    pointerEvent.pointerEnter = nullptr;
}

void StandaloneInputModule::ProcessMouseEvent(int id) {
    MouseState& state = GetMousePointerEventData(id);
    MouseButtonEventData& left = state.left;
    ProcessMousePress(left);
    // Only the left button's data is passed to ProcessMove, so hovering is handled once per frame
    // and not once per button.
    ProcessMove(*left.buttonData);
    ProcessDrag(*left.buttonData);
    ProcessMousePress(state.right);
    ProcessDrag(*state.right.buttonData);
    ProcessMousePress(state.middle);
    ProcessDrag(*state.middle.buttonData);
    PointerEventData& data = *left.buttonData;
    if (data.scrollDelta.SqrMagnitude() > 0) {
        // The scroll goes to the handler found from the object under the pointer, whatever was
        // pressed or selected.
        SceneObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(data.pointerCurrentRaycast.gameObject.Get());
        ExecuteEvents::ExecuteHierarchy(handler, data, ExecuteEvents::scrollHandler);
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData& data) {
    PointerEventData& pointerEvent = *data.buttonData;
    Ref<SceneObject> over = pointerEvent.pointerCurrentRaycast.gameObject;
    // Press is tested before release, so a button that goes down and up within one frame still
    // makes a complete click.
    if (data.PressedThisFrame()) Press(pointerEvent, over.Get());
    if (data.ReleasedThisFrame()) ReleaseMouse(pointerEvent, over.Get());
}

void StandaloneInputModule::Release(PointerEventData& pointerEvent, const Ref<SceneObject>& over) {
    ExecuteEvents::Execute(pointerEvent.pointerPress.Get(), pointerEvent, ExecuteEvents::pointerUpHandler);
    // Read after the pointer up call, as that handler may have destroyed the object.
    SceneObject* currentOverGo = over.Get();
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // A click needs the same click handler at press and release: going down on one button and up
    // on another gives two different handlers and no click.
    if (pointerEvent.pointerClick && pointerEvent.pointerClick.Get() == clickHandler && pointerEvent.eligibleForClick)
        ExecuteEvents::Execute(pointerEvent.pointerClick.Get(), pointerEvent, ExecuteEvents::pointerClickHandler);
    // Drop is sent before end drag and while pointerDrag is still set, so the receiver can see
    // what was dropped on it.
    if (pointerEvent.pointerDrag && pointerEvent.dragging)
        ExecuteEvents::ExecuteHierarchy(over.Get(), pointerEvent, ExecuteEvents::dropHandler);
    pointerEvent.eligibleForClick = false;
    pointerEvent.SetPointerPress(nullptr);
    pointerEvent.rawPointerPress = nullptr;
    pointerEvent.pointerClick = nullptr;
    if (pointerEvent.pointerDrag && pointerEvent.dragging)
        ExecuteEvents::Execute(pointerEvent.pointerDrag.Get(), pointerEvent, ExecuteEvents::endDragHandler);
    // The drag fields are cleared last because the end drag call above depends on both.
    pointerEvent.dragging = false;
    pointerEvent.pointerDrag = nullptr;
}

void StandaloneInputModule::ReleaseMouse(PointerEventData& pointerEvent, SceneObject* overGo) {
    Ref<SceneObject> over(overGo);
    Release(pointerEvent, over);
    // If the object under the pointer no longer matches the one entered, the pointer first leaves
    // everything and then enters afresh.
    if (over.Get() != pointerEvent.pointerEnter.Get()) {
        HandlePointerExitAndEnter(pointerEvent, nullptr);
        HandlePointerExitAndEnter(pointerEvent, over.Get());
    }
}

} // namespace engine
