/*
 * Polls the mouse once a frame and turns it into touch messages for 2D colliders. Update decides
 * whether a touch begins, goes on or ends and calls Press, Move or Release. These share one
 * record, m_event, which Press creates and Release drops; while it is empty, Move and Send do
 * nothing. WorldPoint supplies the position, Pick the collider there, and Send delivers a copy of
 * the record.
 */
#include "toolkit/touch/GameViewInputManager.h"

#include "engine/input/Input.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/touch/InputTool.h"

void GameViewInputManager::Start() {
    if (!raycastCamera) raycastCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void GameViewInputManager::Update() {
    const bool blocked = (isCheckOnUiCanvas && InputTool::CheckMouseOnUI()) || engine::Input::touchCount() > 1;
    if (blocked) {
        // While blocked, a held touch stays down but sends no moves; if the block lifts before the
        // button does, moves resume with the same record.
        if (m_isTouchDown && engine::Input::GetMouseButtonUp(0)) {
            m_isTouchDown = false;
            Release(false);
        }
        return;
    }
    if (engine::Input::GetMouseButtonDown(0)) {
        m_isTouchDown = true;
        Press();
    } else if (m_isTouchDown && engine::Input::GetMouseButtonUp(0)) {
        // Cleared before Release, so a receiver that reads isTouchDown during "OnClick" or "OnUp"
        // already sees the touch as over.
        m_isTouchDown = false;
        Release(true);
    }
    // A separate test, not an else branch, so the frame of the press can send "OnMove" right after
    // "OnDown".
    if (m_isTouchDown && engine::Input::GetMouseButton(0)) Move();
}

bool GameViewInputManager::WorldPoint(engine::Vector3& point) const {
    engine::Camera* camera = raycastCamera.Get();
    if (!camera) return false;
    engine::Vector3 mouse = engine::Input::mousePosition();
    // Depth 0 is enough because Pick uses x and y alone, and under an orthographic camera these do
    // not depend on depth.
    point = camera->ScreenToWorldPoint(engine::Vector3(mouse.x, mouse.y, 0));
    return true;
}

engine::Collider2D* GameViewInputManager::Pick(const engine::Vector3& point) {
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint(engine::Vector2(point.x, point.y), layerMask);
    m_touchTarget = engine::Ref<engine::Collider2D>(hit);
    return hit;
}

void GameViewInputManager::Press() {
    engine::Vector3 p;
    if (!WorldPoint(p)) return;
    // Holds the time of the press, not a difference; Release subtracts it from the current time.
    m_touchTimeDelta = engine::Time::realtimeSinceStartupAsDouble();
    m_event = TouchEvent{};
    m_event->pressPosition = m_event->position = p;
    // A press on empty ground sends nothing, but the record stays with an empty pressObject, which
    // Release needs for "OnClickNone".
    if (engine::Collider2D* hit = Pick(p)) {
        m_event->pressObject = engine::Ref<engine::SceneObject>(hit->gameObject());
        Send("OnDown");
    }
}

void GameViewInputManager::Move() {
    engine::Vector3 p;
    if (!m_event || !WorldPoint(p)) return;
    // Must come before position is overwritten: going from x 2 to x 5 gives a delta of 3.
    m_event->delta = p - m_event->position;
    m_event->position = p;
    engine::Collider2D* hit = Pick(p);
    m_event->pointerOnObject = engine::Ref<engine::SceneObject>(hit ? hit->gameObject() : nullptr);
    Send("OnMove");
}

void GameViewInputManager::Release(bool withClicks) {
    engine::Vector3 p;
    if (!m_event || !WorldPoint(p)) {
        m_event.reset();
        return;
    }
    m_event->position = p;
    // The bound is exclusive: with clickDelta 0.5 a press of 0.3 s is a click, one of exactly 0.5
    // s is not.
    const bool quick = engine::Time::realtimeSinceStartupAsDouble() - m_touchTimeDelta < clickDelta;
    if (engine::Collider2D* hit = Pick(p)) {
        m_event->pointerOnObject = engine::Ref<engine::SceneObject>(hit->gameObject());
        // Press and release have to hit the same object; sliding from one object to another gives
        // "OnUp" without a click.
        if (withClicks && quick && m_event->pressObject == m_event->pointerOnObject) Send("OnClick");
    } else {
        if (withClicks && !m_event->pressObject && quick) Send("OnClickNone");
        // Tested again because a handler run by Send may have changed m_event.
        if (m_event) m_event->pointerOnObject = nullptr;
    }
    // Sent after any click message and before the reset, so receivers can still read touchEvent().
    Send("OnUp");
    m_event.reset();
    m_touchTarget = nullptr;
    m_touchTimeDelta = 0;
}

void GameViewInputManager::Send(const char* message) {
    if (!m_event) return;
    // Receivers get their own copy; one of them may start a new touch or destroy this component meanwhile.
    TouchEvent record = *m_event;
    if (engine::SceneObject* receiver = messageReceiver.Get()) {
        receiver->SendMessage(message, record);
        return;
    }
    engine::SceneObject* on = record.pointerOnObject.Get();
    engine::SceneObject* pressed = record.pressObject.Get();
    if (on) on->SendMessage(message, record);
    // The pressed object keeps hearing about the touch after the pointer has left it; the
    // comparison stops it from getting the message twice while the pointer is on it.
    if (pressed && pressed != on) pressed->SendMessage(message, record);
}

void GameViewInputManager::TouchEvent::Bind(engine::lua::ClassBuilder<TouchEvent>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("pressPosition", &TouchEvent::pressPosition);
    c.Field("position", &TouchEvent::position);
    c.Field("delta", &TouchEvent::delta);
    c.Field("pressObject", &TouchEvent::pressObject);
    c.Field("pointerOnObject", &TouchEvent::pointerOnObject);
}

void GameViewInputManager::Bind(engine::lua::ClassBuilder<GameViewInputManager>& c) {
    c.Base<engine::Component>();
    c.Field("isCheckOnUiCanvas", &GameViewInputManager::isCheckOnUiCanvas);
    c.Field("layerMask", &GameViewInputManager::layerMask);
    c.Property("raycastCamera", [](const GameViewInputManager& g) { return g.raycastCamera.Get(); },
               [](GameViewInputManager& g, engine::Camera* cam) { g.raycastCamera = engine::Ref<engine::Camera>(cam); });
    c.Field("messageReceiver", &GameViewInputManager::messageReceiver);
    c.Field("clickDelta", &GameViewInputManager::clickDelta);
    c.Property("isTouchDown", &GameViewInputManager::isTouchDown);
}
