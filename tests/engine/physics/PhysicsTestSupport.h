/*
 * Lets tests build a scene, advance it by fixed frames and read back which contacts were reported.
 * A test derives from PhysicsTest, places objects with Make, adds a ContactLog to those it
 * watches, steps rt or calls RunFor, and then searches the log. The log puts both delivery routes
 * in one list, so their order can be compared as well as their number.
 */
#pragma once
// Shared helpers of the physics tests: a runtime stepped on the simulated clock and a component that records
// every contact notification it receives, through the interfaces and by name.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactHandlers.h"
#include "engine/physics/LayerMask.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace physics_test {

using namespace engine;

constexpr float STEP = 0.02f;

inline void RunFor(Runtime& rt, float seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame, so a quotient just under a whole
    // number loses no frame: 0.5 s gives 25 even if the division yields 24.999.
    int frames = static_cast<int>(seconds / STEP + 0.5f);
    for (int i = 0; i < frames; ++i) rt.Step(STEP);
}

inline SceneObject* Make(const std::string& name, Vector3 position = Vector3::zero) {
    SceneObject* o = SceneObject::Create(name);
    // The position is set before the caller adds components, so colliders and bodies start out in
    // place.
    o->transform()->SetPosition(position);
    return o;
}

// Entries read "<how>:<event>:<other object>", how being "if" (interface) or "msg" (by name).
struct ContactLog : Component, ITriggerHandler, ICollisionHandler, ITriggerHandler2D, ICollisionHandler2D {
    std::vector<std::string> events;
    // Filled from messages only, which carry a shared pointer. Holding it keeps the collision
    // readable after the step that reported it.
    std::vector<std::shared_ptr<Collision2D>> collisions2D;
    std::vector<std::shared_ptr<Collision>> collisions;

    // A null component, or one without an object, is logged as "?" so that the event still counts.
    static std::string NameOf(const Component* c) { return c && c->gameObject() ? c->gameObject()->name : "?"; }
    void Add(const std::string& how, const std::string& what, const std::string& other) {
        events.push_back(how + ":" + what + ":" + other);
    }

    // The interface calls are logged under their own names, so an entry differs from that of the
    // message route only in its prefix.
    void OnTriggerEnter(Collider* o) override { Add("if", "OnTriggerEnter", NameOf(o)); }
    void OnTriggerStay(Collider* o) override { Add("if", "OnTriggerStay", NameOf(o)); }
    void OnTriggerExit(Collider* o) override { Add("if", "OnTriggerExit", NameOf(o)); }
    void OnCollisionEnter(const Collision& c) override { Add("if", "OnCollisionEnter", NameOf(c.collider.Get())); }
    void OnCollisionStay(const Collision& c) override { Add("if", "OnCollisionStay", NameOf(c.collider.Get())); }
    void OnCollisionExit(const Collision& c) override { Add("if", "OnCollisionExit", NameOf(c.collider.Get())); }
    void OnTriggerEnter2D(Collider2D* o) override { Add("if", "OnTriggerEnter2D", NameOf(o)); }
    void OnTriggerStay2D(Collider2D* o) override { Add("if", "OnTriggerStay2D", NameOf(o)); }
    void OnTriggerExit2D(Collider2D* o) override { Add("if", "OnTriggerExit2D", NameOf(o)); }
    void OnCollisionEnter2D(const Collision2D& c) override { Add("if", "OnCollisionEnter2D", NameOf(c.collider.Get())); }
    void OnCollisionStay2D(const Collision2D& c) override { Add("if", "OnCollisionStay2D", NameOf(c.collider.Get())); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("if", "OnCollisionExit2D", NameOf(c.collider.Get())); }

    // Tries each payload type in turn. any_cast matches exact types, so the order of the tests
    // does not matter. Other payloads return false and leave no entry.
    bool OnMessage(const std::string& method, const std::any& arg) override {
        if (auto* c = std::any_cast<Collider2D*>(&arg)) {
            Add("msg", method, NameOf(*c));
        } else if (auto* c3 = std::any_cast<Collider*>(&arg)) {
            Add("msg", method, NameOf(*c3));
        } else if (auto* k2 = std::any_cast<std::shared_ptr<Collision2D>>(&arg)) {
            collisions2D.push_back(*k2);
            Add("msg", method, NameOf((*k2)->collider.Get()));
        } else if (auto* k3 = std::any_cast<std::shared_ptr<Collision>>(&arg)) {
            collisions.push_back(*k3);
            Add("msg", method, NameOf((*k3)->collider.Get()));
        } else {
            return false;
        }
        return true;
    }

    // Matches whole entries, such as "if:OnTriggerEnter:wall".
    int Count(const std::string& entry) const { return static_cast<int>(std::count(events.begin(), events.end(), entry)); }
    // Counts an event for any object and by either route, so one that arrives both ways counts
    // twice. The colons on both sides keep OnTriggerEnter from matching OnTriggerEnter2D.
    int CountEvent(const std::string& what) const {
        int n = 0;
        for (const auto& e : events)
            if (e.find(":" + what + ":") != std::string::npos) ++n;
        return n;
    }
    // Position of the first entry, -1 when absent.
    int IndexOf(const std::string& entry) const {
        auto it = std::find(events.begin(), events.end(), entry);
        return it == events.end() ? -1 : static_cast<int>(it - events.begin());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // Layer names are static and would otherwise carry over from the test before.
        LayerMask::ResetLayerNames();
    }
    // Googletest builds a new fixture for each test, so each one starts with a fresh runtime.
    Runtime rt;
};

} // namespace physics_test
