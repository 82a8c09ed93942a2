/*
 * Gives objects their listeners and keeps track of the single checker that drives them. Get first
 * makes sure a checker exists through InitChecker, then finds or adds the listener; the checker
 * later calls the FixedOn methods, which raise the events with the listener's own object. A
 * listener added directly as a component does not create a checker, so Get or InitChecker has to
 * run once.
 */
#include "toolkit/touch/ColliderEventTriggerListener.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/touch/ColliderEventChecker.h"

namespace {
// Lives in the runtime's services, so the checker reference belongs to one run of the engine.
struct CheckerRunState {
    engine::Ref<ColliderEventChecker> checker;
};
} // namespace

// Only looks the checker up; it never creates one.
ColliderEventChecker* ColliderEventTriggerListener::mChecker() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->Service<CheckerRunState>().checker.Get() : nullptr;
}

void ColliderEventTriggerListener::InitChecker() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    engine::Ref<ColliderEventChecker>& checker = rt->Service<CheckerRunState>().checker;
    if (checker) return;
    // The true argument extends the search to inactive objects, which keeps a switched-off checker
    // from being joined by a second one.
    auto* found = engine::SceneObject::FindObjectOfType<ColliderEventChecker>(true);
    if (!found) found = engine::SceneObject::Create("Checker")->AddComponent<ColliderEventChecker>();
    checker = engine::Ref<ColliderEventChecker>(found);
}

ColliderEventTriggerListener* ColliderEventTriggerListener::Get(engine::SceneObject* go) {
    // Thrown before InitChecker, so a failed call creates no checker.
    if (!go) throw engine::NullReferenceError("ColliderEventTriggerListener.Get: the scene object is missing");
    InitChecker();
    if (auto* listener = go->GetComponent<ColliderEventTriggerListener>()) return listener;
    return go->AddComponent<ColliderEventTriggerListener>();
}

void ColliderEventTriggerListener::FixedOnMouseUpAsButton() { OnClick.Invoke(gameObject()); }
void ColliderEventTriggerListener::FixedOnMouseDown() { OnDown.Invoke(gameObject()); }
void ColliderEventTriggerListener::FixedOnMouseUp() { OnUp.Invoke(gameObject()); }

void ColliderEventTriggerListener::Bind(engine::lua::ClassBuilder<ColliderEventTriggerListener>& c) {
    c.Base<engine::Component>();
    c.Static("Get", &ColliderEventTriggerListener::Get);
    c.Static("InitChecker", &ColliderEventTriggerListener::InitChecker);
    c.StaticProperty("mChecker", [] { return ColliderEventTriggerListener::mChecker(); });
    c.Event("OnClick", &ColliderEventTriggerListener::OnClick);
    c.Event("OnDown", &ColliderEventTriggerListener::OnDown);
    c.Event("OnEnter", &ColliderEventTriggerListener::OnEnter);
    c.Event("OnExit", &ColliderEventTriggerListener::OnExit);
    c.Event("OnUp", &ColliderEventTriggerListener::OnUp);
    c.Event("OnDragging", &ColliderEventTriggerListener::OnDragging);
    // These are bound too, so a script can raise click, down and up itself without a real press.
    c.Method("FixedOnMouseUpAsButton", &ColliderEventTriggerListener::FixedOnMouseUpAsButton);
    c.Method("FixedOnMouseDown", &ColliderEventTriggerListener::FixedOnMouseDown);
    c.Method("FixedOnMouseUp", &ColliderEventTriggerListener::FixedOnMouseUp);
}
