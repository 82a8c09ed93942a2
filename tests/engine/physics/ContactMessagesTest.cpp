/*
 * Checks which trigger and collision callbacks arrive, how often and in what order, and what a
 * collision reports. The trigger tests run once per world: a builder places a mover to the left of
 * a trigger zone, a ContactLog is added to one or both, and Advance carries the mover through
 * while the log fills with strings to count. The collision tests drop a body on static ground,
 * read the first recorded contact, then take the ground's collider away and expect an exit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"

using namespace physics_test;

namespace {

// A body sent through a trigger, in 2D or 3D.
struct Scene {
    SceneObject* mover;
    SceneObject* zone;
    // Held as the common base so the same test can destroy it in either world. Code that needs the
    // 2D or 3D type has to cast it back.
    Component* zoneCollider;
};

struct WorldCase {
    const char* name;
    const char* suffix; // "2D" or ""
    // The flags say which side gets a body. The mover's is dynamic and flies by itself; the zone's
    // is kinematic and stays put.
    std::function<Scene(bool moverHasBody, bool zoneHasBody)> build;
};

Scene Build2D(bool moverHasBody, bool zoneHasBody) {
    // Without gravity the mover keeps to the line y = 0 and its speed of 5, which the timings in
    // the tests rely on.
    Physics2D::SetGravity(Vector2::zero);
    SceneObject* zone = Make("zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->isTrigger = true;
    if (zoneHasBody) zone->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    SceneObject* mover = Make("mover", Vector3(-3, 0, 0));
    // The collider has to be the first component added to the mover, because a test below fetches
    // it by its index. With radius 0.25 against a unit box, the touch lasts from x = -0.75 to
    // 0.75.
    mover->AddComponent<CircleCollider2D>()->radius = 0.25f;
    if (moverHasBody) {
        auto* rb = mover->AddComponent<Rigidbody2D>();
        rb->SetVelocity(Vector2(5, 0));
    }
    return {mover, zone, box};
}

Scene Build3D(bool moverHasBody, bool zoneHasBody) {
    Physics::SetGravity(Vector3::zero);
    SceneObject* zone = Make("zone");
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    if (zoneHasBody) zone->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* mover = Make("mover", Vector3(-3, 0, 0));
    mover->AddComponent<SphereCollider>()->radius = 0.25f;
    if (moverHasBody) {
        auto* rb = mover->AddComponent<Rigidbody>();
        rb->SetVelocity(Vector3(5, 0, 0));
    }
    return {mover, zone, box};
}

// Moves a body-less mover by code, as game code drags things.
void Advance(Runtime& rt, const Scene& s, bool byCode, float seconds) {
    // Adding a half rounds to the nearest frame count, so a quotient that lands just under a whole
    // number doesn't lose a frame.
    int frames = static_cast<int>(seconds / STEP + 0.5f);
    for (int i = 0; i < frames; ++i) {
        // Moves before the step, so physics sees the new place in the same frame, at the 5 units
        // per second a mover with a body has.
        if (byCode) s.mover->transform()->Translate(Vector3(5 * STEP, 0, 0), Space::World);
        rt.Step(STEP);
    }
}

const WorldCase WORLDS[] = {{"World2D", "2D", Build2D}, {"World3D", "", Build3D}};

class TriggerMessages : public PhysicsTest, public ::testing::WithParamInterface<WorldCase> {
protected:
    // Builds a log entry to look for: E("if", "OnTriggerEnter", "zone") gives
    // "if:OnTriggerEnter2D:zone" in the 2D world and "if:OnTriggerEnter:zone" in the 3D one.
    std::string E(const char* how, const char* what, const char* other) const {
        return std::string(how) + ":" + what + GetParam().suffix + ":" + other;
    }
};

TEST_P(TriggerMessages, PassingThroughEntersStaysAndExitsOnce) {
    Scene s = GetParam().build(true, false);
    auto* moverLog = s.mover->AddComponent<ContactLog>();
    auto* zoneLog = s.zone->AddComponent<ContactLog>();
    Advance(rt, s, false, 2.0f); // from x = -3 to 7: through the zone

    for (const char* how : {"if", "msg"}) {
        EXPECT_EQ(moverLog->Count(E(how, "OnTriggerEnter", "zone")), 1) << how;
        EXPECT_EQ(moverLog->Count(E(how, "OnTriggerExit", "zone")), 1) << how;
        EXPECT_EQ(zoneLog->Count(E(how, "OnTriggerEnter", "mover")), 1) << how;
        EXPECT_EQ(zoneLog->Count(E(how, "OnTriggerExit", "mover")), 1) << how;
        // Inside for about 1.5 units at 5 per second: some 15 fixed steps.
        int stays = moverLog->Count(E(how, "OnTriggerStay", "zone"));
        EXPECT_GE(stays, 12) << how;
        // The limits leave a few steps of slack around 15, because where the steps fall against
        // the zone's edges can shift the count.
        EXPECT_LE(stays, 17) << how;
    }
    EXPECT_LT(moverLog->IndexOf(E("if", "OnTriggerEnter", "zone")), moverLog->IndexOf(E("if", "OnTriggerStay", "zone")));
    EXPECT_LT(moverLog->IndexOf(E("if", "OnTriggerStay", "zone")), moverLog->IndexOf(E("if", "OnTriggerExit", "zone")));
    // The interface hears of it before the message by name.
    EXPECT_LT(moverLog->IndexOf(E("if", "OnTriggerEnter", "zone")), moverLog->IndexOf(E("msg", "OnTriggerEnter", "zone")));
    // A trigger pushes nothing.
    EXPECT_GT(s.mover->transform()->position().x, 6.5f);
}

TEST_P(TriggerMessages, ABodyIsNeededOnOneSide) {
    Scene s = GetParam().build(false, false);
    auto* log = s.mover->AddComponent<ContactLog>();
    // Goes from x = -3 to 2, right through the zone, so the silence isn't for want of an overlap.
    Advance(rt, s, true, 1.0f);
    EXPECT_TRUE(log->events.empty());
}

TEST_P(TriggerMessages, AKinematicTriggerSeesStaticColliders) {
    // The mover has a collider but no body; the zone's kinematic body alone is enough for the pair
    // to be reported.
    Scene s = GetParam().build(false, true);
    auto* log = s.mover->AddComponent<ContactLog>();
    Advance(rt, s, true, 2.0f);
    EXPECT_EQ(log->Count(E("if", "OnTriggerEnter", "zone")), 1);
    EXPECT_EQ(log->Count(E("if", "OnTriggerExit", "zone")), 1);
}

TEST_P(TriggerMessages, DestroyingTheTriggerEndsTheTouchWithAnExit) {
    Scene s = GetParam().build(true, false);
    auto* log = s.mover->AddComponent<ContactLog>();
    // After 0.6 seconds the mover is at x = 0, the middle of the zone, and would not leave by
    // itself until 0.75.
    Advance(rt, s, false, 0.6f); // inside now
    ASSERT_EQ(log->Count(E("if", "OnTriggerEnter", "zone")), 1);
    ASSERT_EQ(log->Count(E("if", "OnTriggerExit", "zone")), 0);
    Object::Destroy(s.zoneCollider);
    // Destroy is followed by a step before the exit is looked for, unlike disabling a collider,
    // which the next test expects to report at once.
    rt.Step(STEP);
    EXPECT_EQ(log->Count(E("if", "OnTriggerExit", "zone")), 1);
    EXPECT_EQ(log->Count(E("msg", "OnTriggerExit", "zone")), 1);
    size_t seen = log->events.size();
    Advance(rt, s, false, 1.0f);
    // An unchanged count rules out late stays and a second exit.
    EXPECT_EQ(log->events.size(), seen);
}

TEST_P(TriggerMessages, DisablingTheMoverEndsTheTouchAndIgnoringPreventsIt) {
    Scene s = GetParam().build(true, false);
    auto* log = s.zone->AddComponent<ContactLog>();
    Advance(rt, s, false, 0.6f);
    // One enter counted twice, by interface and by message.
    ASSERT_EQ(log->CountEvent(std::string("OnTriggerEnter") + GetParam().suffix), 2);
    // Index 1 is the mover's collider: one component comes before it and the body is added after
    // it.
    Component* moverCollider = s.mover->components()[1];
    moverCollider->SetEnabled(false);
    // No step is run in between, so the exit has to come from SetEnabled itself.
    EXPECT_EQ(log->Count(E("if", "OnTriggerExit", "mover")), 1);

    // Enabling and ignoring must both happen before the next step; otherwise the overlapping pair
    // could enter again.
    moverCollider->SetEnabled(true);
    if (std::string(GetParam().suffix) == "2D")
        Physics2D::IgnoreCollision(static_cast<Collider2D*>(moverCollider), static_cast<Collider2D*>(s.zoneCollider));
    else
        Physics::IgnoreCollision(static_cast<Collider*>(moverCollider), static_cast<Collider*>(s.zoneCollider));
    // The mover goes from x = 0 to 1 and still overlaps until 0.75, so without the ignore a second
    // enter would be counted.
    Advance(rt, s, false, 0.2f);
    EXPECT_EQ(log->Count(E("if", "OnTriggerEnter", "mover")), 1);
}

INSTANTIATE_TEST_SUITE_P(Worlds, TriggerMessages, ::testing::ValuesIn(WORLDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CollisionMessages2DCarryTheContact) {
    auto* ground = Make("ground")->AddComponent<BoxCollider2D>();
    ground->size = Vector2(20, 1);
    auto* groundLog = ground->gameObject()->AddComponent<ContactLog>();
    SceneObject* crate = Make("crate", Vector3(0, 3, 0));
    auto* crateBox = crate->AddComponent<BoxCollider2D>();
    crate->AddComponent<Rigidbody2D>();
    auto* log = crate->AddComponent<ContactLog>();
    RunFor(rt, 2.0f);

    EXPECT_EQ(log->Count("if:OnCollisionEnter2D:ground"), 1);
    EXPECT_GT(log->Count("if:OnCollisionStay2D:ground"), 10);
    EXPECT_EQ(groundLog->Count("msg:OnCollisionEnter2D:crate"), 1);
    ASSERT_FALSE(log->collisions2D.empty());
    const Collision2D& enter = *log->collisions2D.front();
    // As seen from the crate, collider is the other side's and otherCollider is the crate's own.
    EXPECT_EQ(enter.collider.Get(), ground);
    EXPECT_EQ(enter.otherCollider.Get(), crateBox);
    // The ground has a collider but no body, so there is none to report.
    EXPECT_EQ(enter.rigidbody.Get(), nullptr);
    ASSERT_GE(enter.contactCount(), 1);
    EXPECT_NEAR(enter.GetContact(0).normal.y, 1.0f, 1e-3f); // from the ground towards the crate
    EXPECT_NEAR(enter.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_GT(enter.relativeVelocity.y, 3.0f); // the ground comes up at the falling crate

    // Only the collider goes; its object stays and can still be named in the exit.
    Object::Destroy(ground);
    rt.Step(STEP);
    EXPECT_EQ(log->Count("if:OnCollisionExit2D:ground"), 1);
    EXPECT_EQ(log->Count("msg:OnCollisionExit2D:ground"), 1);
    RunFor(rt, 0.5f);
    // Half a second of free fall covers about 1.2 units, enough to take the crate from its rest at
    // y = 1 to below 0.
    EXPECT_LT(crate->transform()->position().y, 0.0f);
}

TEST_F(PhysicsTest, CollisionMessages3DCarryTheContact) {
    auto* ground = Make("ground")->AddComponent<BoxCollider>();
    ground->size = Vector3(20, 1, 20);
    SceneObject* ball = Make("ball", Vector3(0, 3, 0));
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    auto* log = ball->AddComponent<ContactLog>();
    RunFor(rt, 2.0f);

    EXPECT_EQ(log->Count("if:OnCollisionEnter:ground"), 1);
    EXPECT_GT(log->Count("if:OnCollisionStay:ground"), 10);
    ASSERT_FALSE(log->collisions.empty());
    const Collision& enter = *log->collisions.front();
    EXPECT_EQ(enter.collider.Get(), ground);
    ASSERT_GE(enter.contactCount(), 1);
    EXPECT_NEAR(enter.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_GT(enter.relativeVelocity.y, 3.0f);

    // Disabling reports the exit at once, with no step run before the check.
    ground->SetEnabled(false);
    EXPECT_EQ(log->Count("if:OnCollisionExit:ground"), 1);
    RunFor(rt, 0.5f);
    EXPECT_LT(ball->transform()->position().y, 0.0f);
}

TEST_F(PhysicsTest, KinematicBodiesDoNotCollideWithStatics) {
    auto* ground = Make("ground")->AddComponent<BoxCollider2D>();
    ground->size = Vector2(20, 1);
    // The lift spans y = 0 to 1 and the ground reaches up to 0.5, so they overlap from the start.
    // Nothing is reported because neither side is dynamic.
    SceneObject* lift = Make("lift", Vector3(0, 0.5f, 0));
    lift->AddComponent<BoxCollider2D>();
    lift->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    auto* log = lift->AddComponent<ContactLog>();
    RunFor(rt, 0.5f);
    EXPECT_TRUE(log->events.empty());
}

} // namespace
