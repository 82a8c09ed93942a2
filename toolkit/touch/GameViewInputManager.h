#pragma once
// A 2D pointer dispatcher for a world drawn by an orthographic camera, without the event system: it finds the
// 2D collider under the mouse (or first finger) and sends the messages "OnDown", "OnMove", "OnUp", "OnClick" and
// "OnClickNone" by name with a TouchEvent, either to the objects touched or to one fixed receiver. Nobody
// handling a message is no error.
//
// A press starts nothing while the pointer is over UI (isCheckOnUiCanvas) or more than one finger is down; a
// touch already in progress still ends there with "OnUp" alone, so a receiver that heard "OnDown" learns that
// it ended.
#include <optional>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Collider2D;
class SceneObject;
} // namespace engine

class GameViewInputManager : public engine::Component {
public:
    // The record handed with each message (a copy each time).
    struct TouchEvent {
        static void Bind(engine::lua::ClassBuilder<TouchEvent>& c);
        engine::Vector3 pressPosition; // world point of the press
        engine::Vector3 position;      // world point now
        engine::Vector3 delta;         // change of position at the last move
        engine::Ref<engine::SceneObject> pressObject;     // under the press, or none
        engine::Ref<engine::SceneObject> pointerOnObject; // under the pointer now, or none
    };

    // Ignore presses while the pointer is over UI.
    bool isCheckOnUiCanvas = true;
    // Layers whose 2D colliders can be touched.
    int layerMask = -1;
    // Turns the pointer into world points; the main camera when left empty at start.
    engine::Ref<engine::Camera> raycastCamera;
    // When set, every message goes to it alone.
    engine::Ref<engine::SceneObject> messageReceiver;
    // The longest press, in seconds, that still counts as a click.
    float clickDelta = 0.5f;

    bool isTouchDown() const { return m_isTouchDown; }
    const std::optional<TouchEvent>& touchEvent() const { return m_event; }

    void Start() override;
    void Update() override;

    template <class V>
    void VisitFields(V& v) {
        v("isCheckOnUiCanvas", isCheckOnUiCanvas);
        v("layerMask", layerMask);
        v("raycastCamera", raycastCamera);
        v("messageReceiver", messageReceiver);
        v("clickDelta", clickDelta);
    }
    static void Bind(engine::lua::ClassBuilder<GameViewInputManager>& c);

private:
    void Press();
    void Move();
    // withClicks false: the touch ends with "OnUp" alone.
    void Release(bool withClicks);
    bool WorldPoint(engine::Vector3& point) const;
    engine::Collider2D* Pick(const engine::Vector3& point);
    void Send(const char* message);

    std::optional<TouchEvent> m_event;
    bool m_isTouchDown = false;
    double m_touchTimeDelta = 0;
    engine::Ref<engine::Collider2D> m_touchTarget;
};
