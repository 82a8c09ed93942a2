#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

using namespace physics_test;

namespace {

// A hub and a ring of eight small spheres (radius 0.1, so a tiny inertia) 1 unit out, every sphere tied to the hub
// and to every other by springs that hold the bodies as placed. Springs pulling at a lever on such light bodies are
// what an explicit spring force cannot follow at a fixed step of 0.02 s.
struct RingCase {
    const char* name;
    bool kinematicHub;
};

class SpringJointRing : public PhysicsTest, public ::testing::WithParamInterface<RingCase> {
protected:
    Rigidbody* Sphere(Vector3 at) {
        SceneObject* o = Make("sphere", at);
        o->AddComponent<SphereCollider>()->radius = 0.1f;
        auto* body = o->AddComponent<Rigidbody>();
        body->drag = 0.1f;
        return body;
    }
    static void Tie(Rigidbody* own, Rigidbody* other) {
        auto* spring = own->gameObject()->AddComponent<SpringJoint>();
        spring->connectedBody = other;
        spring->spring = 10;
        spring->damper = 0.5f;
    }
};

TEST_P(SpringJointRing, SettlesBackAfterAKick) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* hub = Sphere(Vector3::zero);
    hub->isKinematic = GetParam().kinematicHub;
    std::vector<Rigidbody*> ring;
    std::vector<Vector3> rest;
    for (int k = 0; k < 8; ++k) {
        float angle = k * Mathf::PI / 4;
        rest.emplace_back(std::cos(angle), std::sin(angle), 0.0f);
        ring.push_back(Sphere(rest.back()));
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        Tie(ring[i], hub);
        for (std::size_t j = i + 1; j < ring.size(); ++j) Tie(ring[i], ring[j]);
    }
    for (auto* a : ring)
        for (auto* b : ring)
            if (a != b) Physics::IgnoreCollision(a->GetComponent<Collider>(), b->GetComponent<Collider>());
    for (auto* a : ring) Physics::IgnoreCollision(a->GetComponent<Collider>(), hub->GetComponent<Collider>());
    RunFor(rt, 0.1f);
    ring[0]->SetVelocity(Vector3(0, 2, 1));
    RunFor(rt, 30.0f);
    // The ring stands as placed around the hub, turned with it at most.
    Vector3 centre = hub->position();
    for (std::size_t k = 0; k < ring.size(); ++k) {
        Vector3 offset = Quaternion::Inverse(hub->rotation()) * (ring[k]->position() - centre);
        EXPECT_NEAR((offset - rest[k]).Magnitude(), 0.0f, 0.02f) << k;
        EXPECT_LT(ring[k]->velocity().Magnitude(), 0.05f) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Hubs, SpringJointRing,
                         ::testing::Values(RingCase{"KinematicHub", true}, RingCase{"FreeHub", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
