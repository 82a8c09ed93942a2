#pragma once
// Components learn about touching colliders in two ways, both for every component of the collider's object and,
// when it differs, of its rigid body's object (active objects only):
//  - by implementing these interfaces (the default methods do nothing);
//  - by messages by method name through SceneObject::SendMessage, for components that forward by name (scripts):
//      "OnTriggerEnter" / "OnTriggerStay" / "OnTriggerExit"           with std::any(Collider*)          (the other)
//      "OnCollisionEnter" / "OnCollisionStay" / "OnCollisionExit"     with std::any(std::shared_ptr<Collision>)
//      "OnTriggerEnter2D" / "OnTriggerStay2D" / "OnTriggerExit2D"     with std::any(Collider2D*)        (the other)
//      "OnCollisionEnter2D" / "OnCollisionStay2D" / "OnCollisionExit2D" with std::any(std::shared_ptr<Collision2D>)
// Enter comes once when a pair starts touching, Stay at every fixed step while it touches, Exit once when it stops,
// also when either collider is disabled or destroyed (then at once, before it goes). The collider pointers are valid
// during the call only.
#include <any>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class Collider;
class Collider2D;
class Collision;
class Collision2D;
class Component;

class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerStay(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }
};

class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

class ITriggerHandler2D {
public:
    virtual ~ITriggerHandler2D() = default;
    virtual void OnTriggerEnter2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerStay2D(Collider2D* other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D* other) { (void)other; }
};

class ICollisionHandler2D {
public:
    virtual ~ICollisionHandler2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionStay2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }
};

class ContactDispatch {
public:
    // Calls `call` on every component of the collider's object, and of the rigid body's object when that differs,
    // then sends `message` with `argument` by name to the same objects. Throws from handlers are logged.
    static void Deliver(Component* collider, Component* rigidbody, const char* message, const std::any& argument,
                        const std::function<void(Component*)>& call);

    // Delivers a contact of the given phase (enter, stay, exit): `calls[phase](value)` on each component that is
    // a Handler, and the message `messages[phase]` with `argument`, as Deliver does.
    template <class Handler, class Arg>
    static void DeliverPhase(Component* collider, Component* rigidbody, int phase, const char* const (&messages)[3],
                             void (Handler::*const (&calls)[3])(Arg), const std::any& argument,
                             std::type_identity_t<Arg> value) {
        Deliver(collider, rigidbody, messages[phase], argument, [&](Component* c) {
            if (auto* h = dynamic_cast<Handler*>(c)) (h->*calls[phase])(value);
        });
    }

    // Visits each event once from each side, as `visit(event, side, self, other)` with side 0 for the event's
    // first collider, skipping a side whose colliders are gone or that does not hear the event's phase.
    template <class Event, class Visit> static void ForEachSide(const std::vector<Event>& events, Visit visit) {
        for (const auto& e : events) {
            for (int side = 0; side < 2; ++side) {
                auto* self = side == 0 ? e.a.Get() : e.b.Get();
                auto* other = side == 0 ? e.b.Get() : e.a.Get();
                if (!self || !other) continue;
                if (e.sides && !e.sides->Hears(e.phase, side)) continue;
                visit(e, side, self, other);
            }
        }
    }
};

} // namespace engine
