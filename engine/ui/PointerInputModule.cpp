/*
 * Keeps one event record per pointer id across frames and turns raw touch and mouse input into
 * hover, drag and selection events. A derived module first fetches the records for the frame,
 * which updates position, delta and the current hit, and then passes them to ProcessMove and
 * ProcessDrag. Press and drag targets live in the records, so a gesture lasts as long as its
 * record does. The map owns the records; the pointers handed out are borrowed.
 */
#include "engine/ui/PointerInputModule.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

bool PointerInputModule::GetPointerData(int id, PointerEventData*& data, bool create) {
    auto it = m_PointerData.find(id);
    if (it != m_PointerData.end()) {
        data = it->second.get();
        return false;
    }
    if (!create) {
        data = nullptr;
        return false;
    }
    auto made = std::make_unique<PointerEventData>(eventSystem());
    made->pointerId = id;
    // The record lives on the heap, so this pointer stays good while other pointers come and go,
    // until the record is removed.
    data = made.get();
    m_PointerData[id] = std::move(made);
    return true;
}

void PointerInputModule::RemovePointerData(PointerEventData* data) {
    // This destroys the record, so the caller's pointer must not be used afterwards.
    if (data) m_PointerData.erase(data->pointerId);
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int pointerId) const {
    auto it = m_PointerData.find(pointerId);
    return it == m_PointerData.end() ? nullptr : it->second.get();
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
    PointerEventData* last = GetLastPointerEventData(pointerId);
    return last && last->pointerEnter;
}

bool PointerInputModule::ShouldStartDrag(const Vector2& pressPos, const Vector2& currentPos, float threshold,
                                         bool useDragThreshold) {
    if (!useDragThreshold) return true;
    // Squared lengths spare a square root. With a threshold of 10, a move of (6, 8) gives 100 >=
    // 100 and starts the drag.
    return (pressPos - currentPos).SqrMagnitude() >= threshold * threshold;
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch& input, bool& pressed, bool& released) {
    PointerEventData* data = nullptr;
    bool created = GetPointerData(input.fingerId, data, true);
    data->Reset();
    // A finger without a record counts as pressed even if its Began phase was not seen, so a
    // gesture never starts halfway.
    pressed = created || input.phase == TouchPhase::Began;
    released = input.phase == TouchPhase::Canceled || input.phase == TouchPhase::Ended;
    if (created) data->position = input.position;
    // Must be taken before the position is overwritten below, since the record still holds last
    // frame's position.
    data->delta = pressed ? Vector2() : input.position - data->position;
    data->position = input.position;
    data->button = PointerEventData::InputButton::Left;
    if (input.phase == TouchPhase::Canceled) {
        // A cancelled touch points at nothing, so its release cannot land on an object.
        data->pointerCurrentRaycast = RaycastResult();
    } else if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*data, m_RaycastResultCache);
        data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }
    return data;
}

// Copies where the pointer is and what it is over, but not the press or drag targets, which each
// button keeps for itself.
void PointerInputModule::CopyFromTo(const PointerEventData& from, PointerEventData& to) {
    to.position = from.position;
    to.delta = from.delta;
    to.scrollDelta = from.scrollDelta;
    to.pointerCurrentRaycast = from.pointerCurrentRaycast;
    to.pointerEnter = from.pointerEnter;
}

PointerEventData::FramePressState PointerInputModule::StateForMouseButton(int buttonId) {
    bool pressed = Input::GetMouseButtonDown(buttonId);
    bool released = Input::GetMouseButtonUp(buttonId);
    // Tested first, because a quick click can go down and up within one frame and would otherwise
    // lose its release.
    if (pressed && released) return PointerEventData::FramePressState::PressedAndReleased;
    if (pressed) return PointerEventData::FramePressState::Pressed;
    if (released) return PointerEventData::FramePressState::Released;
    return PointerEventData::FramePressState::NotChanged;
}

PointerInputModule::MouseState& PointerInputModule::GetMousePointerEventData(int) {
    PointerEventData* left = nullptr;
    bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    Vector3 mp = Input::mousePosition();
    Vector2 pos(mp.x, mp.y);
    // The first sighting has no earlier position; starting from the current one makes its delta
    // zero instead of a jump from the origin.
    if (created) left->position = pos;
    left->delta = pos - left->position;
    left->position = pos;
    left->scrollDelta = Input::mouseScrollDelta();
    left->button = PointerEventData::InputButton::Left;
    if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*left, m_RaycastResultCache);
        left->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }
    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    right->Reset();
    // The three buttons share one cursor, so the left record's raycast serves them all.
    CopyFromTo(*left, *right);
    right->button = PointerEventData::InputButton::Right;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    middle->Reset();
    CopyFromTo(*left, *middle);
    middle->button = PointerEventData::InputButton::Middle;

    m_MouseState.left = {StateForMouseButton(0), left};
    m_MouseState.right = {StateForMouseButton(1), right};
    m_MouseState.middle = {StateForMouseButton(2), middle};
    return m_MouseState;
}

void PointerInputModule::ProcessMove(PointerEventData& pointerEvent) {
    HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast.gameObject.Get());
}

void PointerInputModule::ProcessDrag(PointerEventData& pointerEvent) {
    // A pointer at rest sends no drag events, even in the middle of a drag.
    if (!pointerEvent.IsPointerMoving() || !pointerEvent.pointerDrag) return;
    EventSystem* es = eventSystem();
    float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!pointerEvent.dragging &&
        ShouldStartDrag(pointerEvent.pressPosition, pointerEvent.position, threshold, pointerEvent.useDragThreshold)) {
        // Begin is sent before `dragging` is set, and only once per drag because the flag then
        // blocks this branch. The first drag event follows in the same call.
        ExecuteEvents::Execute(pointerEvent.pointerDrag.Get(), pointerEvent, ExecuteEvents::beginDragHandler);
        pointerEvent.dragging = true;
        // A press that turned into a drag is no click, whoever handles the drag.
        pointerEvent.eligibleForClick = false;
    }
    if (!pointerEvent.dragging) return;
    // The pressed object gives up the press when something else (a scroll view above it) takes the drag.
    if (pointerEvent.pointerPress.Get() != pointerEvent.pointerDrag.Get()) {
        // The up event must go out before the press is cleared, as its target is read from there.
        // Once cleared, a later release finds no pressed object.
        ExecuteEvents::Execute(pointerEvent.pointerPress.Get(), pointerEvent, ExecuteEvents::pointerUpHandler);
        pointerEvent.eligibleForClick = false;
        pointerEvent.SetPointerPress(nullptr);
        pointerEvent.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(pointerEvent.pointerDrag.Get(), pointerEvent, ExecuteEvents::dragHandler);
}

void PointerInputModule::ClearSelection() {
    BaseEventData& data = GetBaseEventData();
    // Hovered objects get their exit events while the records still exist; clearing the map first
    // would leave them hovered. Clearing also ends the pointers in m_MouseState, which
    // GetMousePointerEventData must refill before they are read again.
    for (auto& [id, pointer] : m_PointerData) HandlePointerExitAndEnter(*pointer, nullptr);
    m_PointerData.clear();
    if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &data);
}

void PointerInputModule::DeselectIfSelectionChanged(SceneObject* currentOverGo, BaseEventData& pointerEvent) {
    // The handler may sit above the object hit. Pressing a child of the selected object therefore
    // keeps the selection, while a press with no handler yields null and clears it.
    SceneObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    EventSystem* es = eventSystem();
    if (es && selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &pointerEvent);
}

} // namespace engine
