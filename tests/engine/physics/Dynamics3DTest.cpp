/*
 * Runs the 3D counterparts of the body and joint tests: falling, forces, kinematic pushing,
 * ignored pairs, springs, a fixed joint and colliders on child objects. The fixture places static
 * ground and unit balls, and each test sets up its components, steps the runtime and compares
 * poses and velocities with simple sums. Some checks come straight after a call with no step
 * between, which pins down what takes effect at once and what waits for the simulation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"

using namespace physics_test;

namespace {

class Dynamics3DTest : public PhysicsTest {
protected:
    // Its surface is at y = 0.5, so a ball of radius 0.5 rests with its centre at y = 1.
    BoxCollider* Ground() {
        auto* g = Make("ground")->AddComponent<BoxCollider>();
        g->size = Vector3(20, 1, 20);
        return g;
    }
    // Hands back the body; the collider is passed out only when the caller gives a pointer for it.
    Rigidbody* Ball(Vector3 at, SphereCollider** collider = nullptr) {
        SceneObject* o = Make("ball", at);
        auto* s = o->AddComponent<SphereCollider>();
        if (collider) *collider = s;
        return o->AddComponent<Rigidbody>();
    }
};

TEST_F(Dynamics3DTest, BodyFallsAndRestsOnStaticBox) {
    Ground();
    Rigidbody* rb = Ball(Vector3(1, 5, 2));
    RunFor(rt, 0.5f);
    EXPECT_LT(rb->transform()->position().y, 4.0f);
    RunFor(rt, 3.0f);
    Vector3 p = rb->transform()->position();
    EXPECT_NEAR(p.y, 1.0f, 0.03f);
    EXPECT_NEAR(p.x, 1.0f, 1e-2f);
    EXPECT_NEAR(p.z, 2.0f, 1e-2f);
    EXPECT_NEAR(rb->velocity().Magnitude(), 0.0f, 0.05f);
}

TEST_F(Dynamics3DTest, ForceModesAndDrag) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = Ball(Vector3::zero);
    rb->mass = 2;
    rb->AddForce(Vector3(4, 0, 0), ForceMode::Impulse);
    // Read before any step, so an impulse must change the velocity at once: 4 / 2 = 2.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    rb->AddForce(Vector3(0, 1, 0), ForceMode::VelocityChange);
    // A velocity change leaves the mass out: 1 stays 1, though the mass is 2.
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4f);
    rb->AddForce(Vector3(0, 0, 1), ForceMode::Acceleration); // 1 unit/s^2 for one step
    // An acceleration works through the next step and then lapses: 1 * 0.02 = 0.02.
    RunFor(rt, 0.02f);
    EXPECT_NEAR(rb->velocity().z, 0.02f, 1e-4f);
    // Completes one second at a speed of 2, hence x = 2.
    RunFor(rt, 0.98f);
    EXPECT_NEAR(rb->transform()->position().x, 2.0f, 0.05f);

    rb->drag = 10;
    RunFor(rt, 2.0f);
    EXPECT_LT(rb->velocity().Magnitude(), 0.01f);

    rb->constraints = RigidbodyConstraints_FreezePositionY;
    // The drag must go before the push: at 10 it would stop the ball after about half a unit,
    // short of the 1 unit expected along z.
    rb->drag = 0;
    rb->AddForce(Vector3(0, 5, 5), ForceMode::VelocityChange);
    float y = rb->transform()->position().y;
    RunFor(rt, 0.5f);
    // The push had an upward part of 5, which the frozen axis must swallow while z moves on.
    EXPECT_NEAR(rb->transform()->position().y, y, 1e-3f);
    EXPECT_GT(rb->transform()->position().z, 1.0f);
}

TEST_F(Dynamics3DTest, ForceAtPositionSpinsTheBody) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = Ball(Vector3::zero);
    rb->angularDrag = 0;
    rb->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 0, 0), ForceMode::Impulse);
    EXPECT_GT(rb->angularVelocity().Magnitude(), 0.1f);
    // The turning effect is (1, 0, 0) x (0, 0, 1) = (0, -1, 0), so the whole spin must be about
    // the negative y axis.
    EXPECT_NEAR(rb->angularVelocity().y, rb->angularVelocity().Magnitude() * -1.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
}

TEST_F(Dynamics3DTest, KinematicBodyFollowsCodeAndPushes) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* pusher = Ball(Vector3(-3, 0, 0));
    pusher->isKinematic = true;
    Rigidbody* ball = Ball(Vector3(0, 0, 0));
    for (int i = 0; i < 100; ++i) {
        // Ends at -3 + 0.05 * 100 = 2. With a radius of 0.5 on both sides, the pushed ball's
        // centre is then at about 3.
        pusher->MovePosition(Vector3(-3 + 0.05f * (i + 1), 0, 0));
        rt.Step(STEP);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-3f);
    EXPECT_GT(ball->transform()->position().x, 2.9f);
    // A jump through the transform, not MovePosition; the body has to take over the new place.
    pusher->transform()->SetPosition(Vector3(50, 0, 0));
    RunFor(rt, 0.04f);
    EXPECT_NEAR(pusher->position().x, 50.0f, 1e-3f);
}

TEST_F(Dynamics3DTest, IgnoredPairsAndLayersFallThrough) {
    BoxCollider* ground = Ground();
    SphereCollider* ignoredSphere = nullptr;
    Rigidbody* ignored = Ball(Vector3(-3, 3, 0), &ignoredSphere);
    Physics::IgnoreCollision(ignoredSphere, ground);
    // The pair is asked for in the opposite order to the one it was set in.
    EXPECT_TRUE(Physics::GetIgnoreCollision(ground, ignoredSphere));
    Rigidbody* onLayer = Ball(Vector3(3, 3, 0));
    onLayer->gameObject()->layer = 10;
    Physics::IgnoreLayerCollision(10, 0);
    Rigidbody* kept = Ball(Vector3(0, 3, 0));
    RunFor(rt, 2.0f);
    EXPECT_LT(ignored->transform()->position().y, -2.0f);
    EXPECT_LT(onLayer->transform()->position().y, -2.0f);
    EXPECT_NEAR(kept->transform()->position().y, 1.0f, 0.03f);

    // This ball already rests on the ground, so the ignore must also end a contact that exists.
    Physics::IgnoreCollision(ground, kept->GetComponent<SphereCollider>());
    RunFor(rt, 1.0f);
    EXPECT_LT(kept->transform()->position().y, 0.0f);
}

TEST_F(Dynamics3DTest, SpringJointSettlesBelowItsRangeByTheWeight) {
    Rigidbody* rb = Ball(Vector3(0, 3, 0));
    rb->drag = 1;
    auto* spring = rb->gameObject()->AddComponent<SpringJoint>();
    // Turned off so that the anchor set on the next line is the one used.
    spring->autoConfigureConnectedAnchor = false;
    spring->connectedAnchor = Vector3(0, 5, 0);
    // The ball starts 2 units from the anchor, beyond this limit, so the spring pulls from the
    // start.
    spring->maxDistance = 1;
    spring->spring = 100;
    spring->damper = 5;
    RunFor(rt, 8.0f);
    // Hanging: spring * (d - maxDistance) = m * g.
    EXPECT_NEAR(rb->transform()->position().y, 5.0f - (1.0f + 9.81f / 100.0f), 0.01f);
    EXPECT_NEAR(rb->transform()->position().x, 0.0f, 1e-3f);

    // Without gravity it comes back within its range, where the spring lets it be.
    rb->useGravity = false;
    RunFor(rt, 8.0f);
    float d = Vector3::Distance(rb->transform()->position(), Vector3(0, 5, 0));
    // An upper limit rather than an exact length, because the spring is slack at any distance up
    // to maxDistance.
    EXPECT_LE(d, 1.0f + 1e-3f);
    EXPECT_NEAR(rb->velocity().Magnitude(), 0.0f, 0.01f);
}

TEST_F(Dynamics3DTest, AutoConfiguredSpringsHoldBodiesAsPlaced) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* main = Ball(Vector3(0, 0, 0));
    // Kinematic, so the pull of the spring can't move it and the offset depends on the other ball
    // alone.
    main->isKinematic = true;
    Rigidbody* point = Ball(Vector3(2, 0, 0));
    point->drag = 1;
    auto* spring = point->gameObject()->AddComponent<SpringJoint>();
    spring->connectedBody = main;
    spring->spring = 50;
    spring->damper = 2;
    RunFor(rt, 0.1f);
    point->SetVelocity(Vector3(0, 3, 0));
    RunFor(rt, 8.0f);
    Vector3 offset = point->transform()->position() - main->transform()->position();
    EXPECT_NEAR(offset.x, 2.0f, 0.05f);
    // Both axes are checked: this spring draws the ball back to the point where it was placed, not
    // merely to the same distance as the 2D one does.
    EXPECT_NEAR(offset.y, 0.0f, 0.05f);
}

TEST_F(Dynamics3DTest, FixedJointCarriesTheSecondBody) {
    Rigidbody* a = Ball(Vector3(0, 5, 0));
    a->isKinematic = true;
    Rigidbody* b = Ball(Vector3(1.5f, 5, 0));
    // The joint sits on b and names a as its partner. As a is kinematic and doesn't fall, b must
    // hang on it against gravity.
    b->gameObject()->AddComponent<FixedJoint>()->connectedBody = a;
    RunFor(rt, 0.5f);
    EXPECT_NEAR(b->transform()->position().y, 5.0f, 0.05f);
    for (int i = 0; i < 50; ++i) {
        a->MovePosition(Vector3(0.04f * (i + 1), 5, 0));
        rt.Step(STEP);
    }
    // The last target puts a at 0.04 * 50 = 2, and b keeps its 1.5 lead: 3.5.
    EXPECT_NEAR(b->transform()->position().x, 3.5f, 0.1f);
}

TEST_F(Dynamics3DTest, ChildCollidersMoveWithTheBody) {
    Ground();
    SceneObject* body = Make("body", Vector3(0, 5, 0));
    // The body's own object has no collider, so it can only be stopped by the sphere on its child.
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    SceneObject* foot = Make("foot");
    foot->SetParent(body, false);
    foot->transform()->SetLocalPosition(Vector3(0, -1, 0));
    // The foot gets no body of its own; its sphere counts as part of the parent's.
    foot->AddComponent<SphereCollider>();
    RunFor(rt, 3.0f);
    // The foot rests on the ground: the body one unit above it.
    EXPECT_NEAR(foot->transform()->position().y, 1.0f, 0.05f);
    EXPECT_NEAR(rb->transform()->position().y, 2.0f, 0.05f);
    // The centre of mass lies at the foot, the only shape the body has, and not at the body's own
    // origin one unit higher.
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1.0f, 0.05f);
}

} // namespace
