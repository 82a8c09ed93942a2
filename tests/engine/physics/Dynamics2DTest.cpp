/*
 * Runs 2D bodies and joints for set times and compares where they end up with values worked out by
 * hand. The fixture's helpers place static ground and falling crates, each test changes settings
 * on the components, and RunFor or single steps let the simulation take them up. Results are read
 * from the transform as well as from the body, so the tests also cover the passing of poses
 * between the two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/physics/TargetJoint2D.h"

using namespace physics_test;

namespace {

class Dynamics2DTest : public PhysicsTest {
protected:
    // A 20 by 1 box centred on the origin, so its surface is at y = 0.5 and a unit crate rests
    // with its centre at y = 1.
    BoxCollider2D* Ground() {
        auto* g = Make("ground")->AddComponent<BoxCollider2D>();
        g->size = Vector2(20, 1);
        return g;
    }
    // Hands back the body; a caller that also needs the collider passes a pointer to receive it.
    Rigidbody2D* Crate(Vector3 at, BoxCollider2D** collider = nullptr) {
        SceneObject* o = Make("crate", at);
        auto* box = o->AddComponent<BoxCollider2D>();
        if (collider) *collider = box;
        return o->AddComponent<Rigidbody2D>();
    }
};

TEST_F(Dynamics2DTest, BodyFallsAndRestsOnStaticBox) {
    Ground();
    Rigidbody2D* rb = Crate(Vector3(0, 5, 3));
    RunFor(rt, 0.5f);
    EXPECT_LT(rb->transform()->position().y, 4.0f);
    // Half a second of free fall gives a speed of about 4.9 and a drop of about 1.2 from y = 5.
    EXPECT_LT(rb->velocity().y, -3.0f);
    RunFor(rt, 3.0f);
    Vector3 p = rb->transform()->position();
    EXPECT_NEAR(p.y, 1.0f, 0.03f); // half the ground plus half the crate
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_EQ(p.z, 3.0f);          // the depth is the transform's own
    EXPECT_NEAR(rb->velocity().Magnitude(), 0.0f, 0.05f);
}

TEST_F(Dynamics2DTest, SettingsAndForcesReachTheBody) {
    Rigidbody2D* rb = Crate(Vector3(0, 0, 0));
    rb->gravityScale = 0;
    rb->mass = 2;
    // The mass is set just before, with no step in between, and must already count: 4 / 2 = 2.
    // With the old gravity scale the crate would fall as well.
    rb->AddForce(Vector2(4, 0), ForceMode2D::Impulse); // 2 units per second
    RunFor(rt, 1.0f);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().x, 2.0f, 0.05f);

    // Drag shrinks the speed a little in each step; at 5 for two seconds hardly a ten-thousandth
    // of it is left.
    rb->drag = 5;
    RunFor(rt, 2.0f);
    EXPECT_LT(rb->velocity().x, 0.01f);

    // In degrees per second. The angular drag is set to zero so that one second gives the full 90
    // degrees.
    rb->SetAngularVelocity(90);
    rb->angularDrag = 0;
    RunFor(rt, 1.0f);
    EXPECT_NEAR(rb->rotation(), 90.0f, 1.0f);
    EXPECT_NEAR(rb->transform()->eulerAngles().z, 90.0f, 1.0f);

    // The crate is still turning at this point and would go another 45 degrees in the half second,
    // so the freeze has to stop a spin already under way.
    rb->constraints = RigidbodyConstraints2D_FreezeRotation;
    float before = rb->rotation();
    RunFor(rt, 0.5f);
    EXPECT_NEAR(rb->rotation(), before, 1e-3f);
}

TEST_F(Dynamics2DTest, TransformMovedByCodeMovesTheBody) {
    Rigidbody2D* rb = Crate(Vector3(0, 0, 0));
    rb->gravityScale = 0;
    // Lets the body run at the origin first, so that the move below changes a body already in the
    // simulation.
    RunFor(rt, 0.1f);
    rb->transform()->SetPosition(Vector3(5, 5, 0));
    RunFor(rt, 0.02f);
    EXPECT_NEAR(rb->position().x, 5.0f, 1e-4f);
    // The query shows that the collider went along, not just the body's reported position.
    EXPECT_NE(Physics2D::OverlapPoint(Vector2(5, 5)), nullptr);
}

TEST_F(Dynamics2DTest, KinematicMovePositionPushesDynamicBodies) {
    Physics2D::SetGravity(Vector2::zero);
    Rigidbody2D* pusher = Crate(Vector3(-3, 0, 0));
    pusher->bodyType = RigidbodyType2D::Kinematic;
    Rigidbody2D* ball = Make("ball", Vector3(0, 0, 0))->AddComponent<Rigidbody2D>();
    ball->gameObject()->AddComponent<CircleCollider2D>();
    for (int i = 0; i < 100; ++i) {
        // Each target is 0.05 further on, so after 100 steps the pusher is at -3 + 5 = 2 and its
        // front face at 2.5. The target is renewed before each step.
        pusher->MovePosition(Vector2(-3 + 0.05f * (i + 1), 0));
        rt.Step(STEP);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-3f);
    EXPECT_GT(ball->transform()->position().x, 2.4f);
}

TEST_F(Dynamics2DTest, IgnoredPairsAndLayersFallThrough) {
    BoxCollider2D* ground = Ground();
    BoxCollider2D* crateBox = nullptr;
    Rigidbody2D* ignored = Crate(Vector3(-3, 3, 0), &crateBox);
    Physics2D::IgnoreCollision(ground, crateBox);
    // Asked with the arguments swapped, since the order must not matter.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(crateBox, ground));

    Rigidbody2D* onLayer = Crate(Vector3(3, 3, 0));
    // The layer changes after the collider was added, so the collider has to follow its object's
    // current layer.
    onLayer->gameObject()->layer = 9;
    Physics2D::IgnoreLayerCollision(0, 9);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 0));

    Rigidbody2D* kept = Crate(Vector3(0, 3, 0));
    RunFor(rt, 2.0f);
    EXPECT_LT(ignored->transform()->position().y, -2.0f);
    EXPECT_LT(onLayer->transform()->position().y, -2.0f);
    EXPECT_NEAR(kept->transform()->position().y, 1.0f, 0.03f);

    // Ignoring a pair that already rests stops the contact at once.
    BoxCollider2D* keptBox = kept->GetComponent<BoxCollider2D>();
    Physics2D::IgnoreCollision(ground, keptBox);
    RunFor(rt, 1.0f);
    EXPECT_LT(kept->transform()->position().y, 0.0f);
}

TEST_F(Dynamics2DTest, SpringJointSettlesAtItsRestLength) {
    // Without gravity the spring brings the body back to its rest length, its drag calming it.
    Rigidbody2D* rb = Make("bob", Vector3(0, 2, 0))->AddComponent<Rigidbody2D>();
    rb->gameObject()->AddComponent<CircleCollider2D>();
    rb->gravityScale = 0;
    rb->drag = 1;
    auto* spring = rb->gameObject()->AddComponent<SpringJoint2D>();
    spring->connectedAnchor = Vector2(0, 5);
    // Left on, the spring would take the placed length of 3 instead of the 1 set below.
    spring->autoConfigureDistance = false;
    spring->distance = 1;
    spring->frequency = 2;
    spring->dampingRatio = 0.3f;
    RunFor(rt, 6.0f);
    EXPECT_TRUE(spring->isBuilt());
    // The anchor is at y = 5 and the rest length is 1, so the bob stops at y = 4.
    EXPECT_NEAR(rb->transform()->position().y, 4.0f, 0.01f);

    // Under gravity it hangs lower by g / (2 pi f)^2.
    rb->gravityScale = 1;
    RunFor(rt, 6.0f);
    // At 2 cycles per second omega is about 12.57, and 9.81 / omega^2 is about 0.062, so the bob
    // hangs near y = 3.938.
    float omega = 2.0f * Mathf::PI * 2.0f;
    EXPECT_NEAR(rb->transform()->position().y, 4.0f - 9.81f / (omega * omega), 0.01f);
    EXPECT_NEAR(rb->transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(Dynamics2DTest, AutoConfiguredSpringKeepsThePlacedDistance) {
    Rigidbody2D* anchor = Make("anchor", Vector3(0, 0, 0))->AddComponent<Rigidbody2D>();
    anchor->bodyType = RigidbodyType2D::Static;
    Rigidbody2D* rb = Make("bob", Vector3(3, 0, 0))->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->drag = 1;
    auto* spring = rb->gameObject()->AddComponent<SpringJoint2D>();
    spring->connectedBody = anchor;
    spring->dampingRatio = 1;
    // The distance is taken from the placement during this short run, so it must come before the
    // push.
    RunFor(rt, 0.04f);
    EXPECT_NEAR(spring->distance, 3.0f, 1e-4f);
    rb->SetVelocity(Vector2(0, 3));
    RunFor(rt, 6.0f);
    // Only the length is held. The bob may end in another direction from the anchor, so its
    // coordinates aren't checked.
    EXPECT_NEAR(Vector2::Distance(rb->position(), Vector2::zero), 3.0f, 0.02f);

    // The joint goes with its connected body and comes back with it.
    Object::Destroy(anchor);
    RunFor(rt, 0.04f);
    EXPECT_FALSE(spring->isBuilt());
}

TEST_F(Dynamics2DTest, DistanceHingeAndTargetJoints) {
    Physics2D::SetGravity(Vector2(0, -10));
    Rigidbody2D* rope = Make("rope", Vector3(2, 0, 0))->AddComponent<Rigidbody2D>();
    rope->drag = 2; // swings down and comes to hang
    auto* dj = rope->gameObject()->AddComponent<DistanceJoint2D>();
    // No distance is given, so the rope keeps the 2 units at which it was placed.
    dj->connectedAnchor = Vector2(0, 0);
    dj->maxDistanceOnly = true;

    Rigidbody2D* wheel = Make("wheel", Vector3(10, 0, 0))->AddComponent<Rigidbody2D>();
    wheel->gameObject()->AddComponent<CircleCollider2D>();
    auto* hinge = wheel->gameObject()->AddComponent<HingeJoint2D>();
    hinge->useMotor = true;
    hinge->motor.motorSpeed = 90;

    Rigidbody2D* dragged = Make("dragged", Vector3(-10, 0, 0))->AddComponent<Rigidbody2D>();
    dragged->gameObject()->AddComponent<BoxCollider2D>();
    auto* target = dragged->gameObject()->AddComponent<TargetJoint2D>();
    RunFor(rt, 0.02f);
    // Set after a first step, so the joint has to follow a target that changes while it runs.
    target->target = Vector2(-10, 3);

    RunFor(rt, 5.0f);
    EXPECT_NEAR(Vector2::Distance(rope->position(), Vector2::zero), 2.0f, 0.02f); // hangs on its rope
    // The distance was already 2 at the start; only the height shows that the body swung down.
    EXPECT_LT(rope->position().y, -1.9f);
    EXPECT_NEAR(wheel->position().y, 0.0f, 0.01f);                               // pinned in place
    EXPECT_NEAR(wheel->angularVelocity(), 90.0f, 1.0f);                          // turned by its motor
    EXPECT_NEAR(Vector2::Distance(dragged->position(), Vector2(-10, 3)), 0.0f, 0.1f); // held near the target
}

} // namespace
