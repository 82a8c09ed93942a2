/*
 * Keeps one record per accepted pointer, from the press until its click or the next reset, and
 * raises the callbacks from it. A press stores the record, drags refresh it and measure the
 * drag-out, a release only reads it, and a click erases it. Four maps keyed by pointer id hold
 * this state and are filled and emptied together. The current pointer id is set before each
 * callback, so that calls made inside one act on the right touch. The camera projecting a touch
 * comes from its event, not from the stored event camera.
 */
#include "toolkit/touch/TouchEventTrigger.h"

#include "engine/input/Input.h"
#include "engine/physicsui/Physics2DRaycaster.h"
#include "engine/physicsui/PhysicsRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/StandaloneInputModule.h"

namespace {

struct TriggerRunState {
    engine::Ref<engine::EventSystem> currentEventSystem;
};

// The event system reference lives in the current runtime, so triggers of one runtime share it;
// without a runtime this gives null and callers must check.
TriggerRunState* RunState() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->Service<TriggerRunState>() : nullptr;
}

// The component of exactly this type (a 2D raycaster is also a physics raycaster, but not the 3D one).
template <class T>
bool HasExactly(engine::SceneObject* go) {
    // A component already marked for destruction does not count, so a replacement is added for it.
    for (engine::Component* c : go->components())
        if (typeid(*c) == typeid(T) && !c->IsDoomed()) return true;
    return false;
}

bool HasPressCamera(const engine::PointerEventData& e) {
    return engine::ICameraProjection::Of(e.pressEventCamera()) != nullptr;
}

} // namespace

engine::EventSystem* TouchEventTrigger::currentEventSystem() {
    TriggerRunState* s = RunState();
    return s ? s->currentEventSystem.Get() : nullptr;
}

void TouchEventTrigger::SetCurrentEventSystem(engine::EventSystem* eventSystem) {
    if (TriggerRunState* s = RunState()) s->currentEventSystem = engine::Ref<engine::EventSystem>(eventSystem);
}

TouchEventTrigger* TouchEventTrigger::Get(engine::SceneObject* go) {
    if (!go) throw engine::NullReferenceError("TouchEventTrigger.Get: the scene object is missing");
    if (auto* trigger = go->GetComponent<TouchEventTrigger>()) return trigger;
    return go->AddComponent<TouchEventTrigger>();
}

void TouchEventTrigger::Awake() {
    // An event system already remembered is kept, then one is searched for in the scene, and only
    // when both fail is one created, with its input module.
    if (!currentEventSystem()) {
        auto* found = engine::SceneObject::FindObjectOfType<engine::EventSystem>();
        if (!found) {
            engine::SceneObject* go = engine::SceneObject::Create("EventSystem");
            found = go->AddComponent<engine::EventSystem>();
            go->AddComponent<engine::StandaloneInputModule>();
        }
        SetCurrentEventSystem(found);
    }
    SetEventCamera(engine::Camera::main());
}

void TouchEventTrigger::SetEventCamera(engine::Camera* camera) {
    m_EventCamera = engine::Ref<engine::Camera>(camera);
    // A null camera is still stored, replacing the earlier one; only the raycaster setup is
    // skipped.
    if (!camera || !camera->gameObject()) return;
    engine::SceneObject* go = camera->gameObject();
    if (!HasExactly<engine::PhysicsRaycaster>(go)) go->AddComponent<engine::PhysicsRaycaster>();
    if (!HasExactly<engine::Physics2DRaycaster>(go)) go->AddComponent<engine::Physics2DRaycaster>();
}

engine::Camera* TouchEventTrigger::eventCamera() const { return m_EventCamera.Get(); }

void TouchEventTrigger::Clear() {
    onTouchBegan = nullptr;
    onTouchMoved = nullptr;
    onTouchEnded = nullptr;
    onClick = nullptr;
}

float TouchEventTrigger::DragOutThreshold() const {
    return static_cast<float>(engine::Screen::height()) / 1080.0f * 10.0f * dragOutSensitivity;
}

const TouchEventData* TouchEventTrigger::FindTouchEventData(int32_t pointerId) const {
    auto it = m_TouchEventDataDict.find(pointerId);
    return it == m_TouchEventDataDict.end() ? nullptr : &it->second;
}

// Without overlap, a second pointer is refused as long as the first has a record, and the first
// keeps passing because its own id is found.
bool TouchEventTrigger::Accepts(int32_t pointerId) const {
    return allowOverlapMultiFinger || m_TouchEventDataDict.count(pointerId) > 0 || m_TouchEventDataDict.empty();
}

TouchEventData* TouchEventTrigger::TrackedRecord(const engine::PointerEventData& eventData) {
    if (!HasPressCamera(eventData) || !Accepts(eventData.pointerId)) return nullptr;
    auto it = m_TouchEventDataDict.find(eventData.pointerId);
    return it == m_TouchEventDataDict.end() ? nullptr : &it->second;
}

engine::Vector3 TouchEventTrigger::Project(const engine::PointerEventData& eventData) const {
    engine::Component* camera = eventData.pressEventCamera();
    const engine::ICameraProjection* projection = engine::ICameraProjection::Of(camera);
    engine::Transform* view = camera->transform();
    // In the plane through the object's centre, square to the view.
    float depth = engine::Vector3::Dot(view->forward(), transform()->position() - view->position());
    // The depth is measured along the view direction, not as straight distance: a camera at z -10
    // looking along +z gives depth 10 for an object at (3, 0, 0).
    return projection->ScreenToWorldPoint(engine::Vector3(eventData.position.x, eventData.position.y, depth));
}

bool TouchEventTrigger::IsCutOff(int32_t pointerId) const {
    auto it = m_BreakMoveAndEndDict.find(pointerId);
    return it != m_BreakMoveAndEndDict.end() && it->second;
}

void TouchEventTrigger::ResetPointerData() {
    m_TouchEventDataDict.clear();
    m_BreakMoveAndEndDict.clear();
    m_IsDragOutFinishedDict.clear();
    m_DragOutDirectionDict.clear();
}

void TouchEventTrigger::ErasePointer(int32_t pointerId) {
    m_TouchEventDataDict.erase(pointerId);
    m_BreakMoveAndEndDict.erase(pointerId);
    m_IsDragOutFinishedDict.erase(pointerId);
    m_DragOutDirectionDict.erase(pointerId);
}

bool TouchEventTrigger::Raise(const TouchEventDelegate& callback, const TouchEventData& record) {
    // Taken before the call because a callback may destroy this trigger; afterwards only this
    // local may be read. Callers that get false must return without touching members.
    auto life = Life();
    // A failing callback is logged; the touch's bookkeeping after it still runs.
    engine::Runtime::Guard("TouchEventTrigger callback", [&] { callback.Invoke(gameObject(), record); });
    return life->alive;
}

void TouchEventTrigger::OnPointerDown(engine::PointerEventData& eventData) {
    if (!HasPressCamera(eventData)) return;
    // A release without a click leaves its record behind, which would make Accepts refuse other
    // pointers. With at most one touch down, no other finger can own a record, so all are dropped.
    if (engine::Input::touchCount() <= 1) ResetPointerData();
    const int32_t id = eventData.pointerId;
    if (!Accepts(id)) return;
    TouchEventData record;
    // The last position starts equal to the current one, so the first drag's delta is measured
    // from the press.
    record.screenPosition = record.lastScreenPosition = record.touchBeganPositionOnScreen = eventData.position;
    record.worldPosition = record.lastWorldPostion = record.touchBeganPositionInWorld = Project(eventData);
    record.touchBeganOffsetInWorld = record.touchBeganPositionInWorld - transform()->position();
    record.pointerEventData = eventData;
    record.trigger = engine::Ref<TouchEventTrigger>(this);
    // Stored before onTouchBegan runs, so that BreakMoveAndEnd already works inside that callback.
    m_TouchEventDataDict[id] = record;
    m_BreakMoveAndEndDict[id] = false;
    m_IsDragOutFinishedDict[id] = false;
    m_DragOutDirectionDict[id] = 0.0f;
    m_CurrentPointerId = id;
    if (onTouchBegan) Raise(onTouchBegan, record);
}

void TouchEventTrigger::OnDrag(engine::PointerEventData& eventData) {
    TouchEventData* record = TrackedRecord(eventData);
    if (!record) return;
    const int32_t id = eventData.pointerId;
    record->screenPosition = eventData.position;
    record->worldPosition = Project(eventData);
    record->deltaOnScreen = record->screenPosition - record->lastScreenPosition;
    record->deltaInWorld = record->worldPosition - record->lastWorldPostion;
    record->pointerEventData = eventData;
    m_CurrentPointerId = id;
    // A cut-off touch skips only the callback; its positions and drag-out are still tracked below.
    if (onTouchMoved && !IsCutOff(id) && !Raise(onTouchMoved, *record)) return;
    // The callback may have ended this pointer's touch (a click called from a script).
    auto it = m_TouchEventDataDict.find(id);
    if (it == m_TouchEventDataDict.end()) return;
    TouchEventData& stored = it->second;
    // Moved on only after the callback, which therefore still sees the previous event's position.
    stored.lastScreenPosition = stored.screenPosition;
    stored.lastWorldPostion = stored.worldPosition;
    bool& dragOut = m_IsDragOutFinishedDict[id];
    // The first crossing fixes the direction, and later moves leave it alone. As this runs after
    // onTouchMoved, that callback sees a drag-out from the next drag event on.
    if (dragOut) return;
    engine::Vector2 d = stored.screenPosition - stored.touchBeganPositionOnScreen;
    if (d.Magnitude() < DragOutThreshold()) return;
    dragOut = true;
    // Angle is unsigned, 0 to 180, so the sign comes from y: d = (0, -20) gives 90 x -1 = -90, and
    // d = (-20, 0) gives 180.
    m_DragOutDirectionDict[id] = engine::Vector2::Angle(d, engine::Vector2(1, 0)) * (d.y >= 0 ? 1.0f : -1.0f);
}

void TouchEventTrigger::OnPointerUp(engine::PointerEventData& eventData) {
    TouchEventData* record = TrackedRecord(eventData);
    if (!record) return;
    m_CurrentPointerId = eventData.pointerId;
    // The record is kept, since the click that may follow needs it. Its position is that of the
    // latest press or drag, not of the release.
    if (onTouchEnded && !IsCutOff(eventData.pointerId)) Raise(onTouchEnded, *record);
}

void TouchEventTrigger::OnPointerClick(engine::PointerEventData& eventData) {
    TouchEventData* record = TrackedRecord(eventData);
    if (!record) return;
    const int32_t id = eventData.pointerId;
    m_CurrentPointerId = id;
    // Straight distance from the press, not path length: at a threshold of 10, moving 50 pixels
    // out and back to 5 still counts as a click, even though the drag-out flag is set.
    const float travelled = (record->screenPosition - record->touchBeganPositionOnScreen).Magnitude();
    if (onClick && !IsCutOff(id) && travelled < DragOutThreshold() && !Raise(onClick, *record)) return;
    // Reached also when onClick was skipped, so a cut-off or far-travelled touch is forgotten too.
    ErasePointer(id);
    m_CurrentPointerId = NO_POINTER;
}

void TouchEventTrigger::BreakMoveAndEnd() {
    if (m_TouchEventDataDict.count(m_CurrentPointerId)) m_BreakMoveAndEndDict[m_CurrentPointerId] = true;
}

bool TouchEventTrigger::IsDragOut(float minValue, float maxValue) const {
    auto flag = m_IsDragOutFinishedDict.find(m_CurrentPointerId);
    auto direction = m_DragOutDirectionDict.find(m_CurrentPointerId);
    if (flag == m_IsDragOutFinishedDict.end() || direction == m_DragOutDirectionDict.end()) return false;
    // Both ends are included and the range does not wrap at 180: a drag left and slightly down
    // gives about -177, which 135 to 180 misses.
    return flag->second && direction->second >= minValue && direction->second <= maxValue;
}
