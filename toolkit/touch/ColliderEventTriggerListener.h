#pragma once
// Click, down and up of the mouse (or first finger) on an object with a 3D collider, without the event system:
// the scene's one ColliderEventChecker casts a ray from the main camera through the pointer when the primary
// button goes down and raises OnClick then OnDown on the nearest hit object that has a listener; OnUp follows
// at the release, wherever the pointer is. Presses over UI are not looked at.
//
//   ColliderEventTriggerListener::Get(box)->OnDown.Add([](engine::SceneObject* go) { ... });
//
// OnEnter, OnExit and OnDragging can be subscribed but nothing raises them.
#include "engine/lua/BindFwd.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class SceneObject;
}

class ColliderEventChecker;

class ColliderEventTriggerListener : public engine::Component {
public:
    using ObjectEvent = engine::Event<engine::SceneObject* /*go*/>;

    ObjectEvent OnClick;
    ObjectEvent OnDown;
    ObjectEvent OnEnter;
    ObjectEvent OnExit;
    ObjectEvent OnUp;
    ObjectEvent OnDragging;

    // The scene's checker, kept per run; none until InitChecker found or made one.
    static ColliderEventChecker* mChecker();
    // Makes sure the checker exists, then answers the object's listener, adding one when missing. A missing
    // object throws NullReferenceError.
    static ColliderEventTriggerListener* Get(engine::SceneObject* go);
    // When the checker is missing or destroyed: the one in the loaded scenes, else a new object "Checker" with one.
    static void InitChecker();

    void FixedOnMouseUpAsButton();
    void FixedOnMouseDown();
    void FixedOnMouseUp();

    static void Bind(engine::lua::ClassBuilder<ColliderEventTriggerListener>& c);
};
