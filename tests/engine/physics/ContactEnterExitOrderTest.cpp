// A side of a new contact that destroys itself at once in its enter callback: the other side hears either both
// enter and exit, in that order, or neither; never an exit alone.
#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"

using namespace physics_test;

namespace {

// Implements the 3D and the 2D interface, so one component serves all the cases. DestroyImmediate
// takes the object away while the enter is still being delivered, before the other side has
// necessarily heard of it.
struct DestroyOnEnter : Component, ICollisionHandler, ICollisionHandler2D {
    void Gone() {
        Object::DestroyImmediate(gameObject());
    }
    void OnCollisionEnter(const Collision&) override { Gone(); }
    void OnCollisionEnter2D(const Collision2D&) override { Gone(); }
};

struct Pair {
    SceneObject* first;
    SceneObject* second;
};

// A ball falling on static ground.
Pair BallOnGround3D() {
    Physics::SetGravity(Vector3(0, -20, 0));
    SceneObject* ground = Make("ground");
    // The ground's top is at y = 0.5 and the ball's underside starts at 1.5, so under a gravity of
    // 20 the ball lands after about 0.32 seconds.
    ground->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
    SceneObject* ball = Make("ball", Vector3(0, 2, 0));
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    ball->AddComponent<Rigidbody>();
    return {ball, ground};
}

// Two dynamic boxes driven into each other.
Pair HeadOn2D() {
    // Without gravity the boxes stay on one line and meet squarely.
    Physics2D::SetGravity(Vector2::zero);
    SceneObject* left = Make("left", Vector3(-2, 0, 0));
    left->AddComponent<BoxCollider2D>();
    left->AddComponent<Rigidbody2D>()->SetVelocity(Vector2(5, 0));
    SceneObject* right = Make("right", Vector3(2, 0, 0));
    right->AddComponent<BoxCollider2D>();
    right->AddComponent<Rigidbody2D>()->SetVelocity(Vector2(-5, 0));
    return {left, right};
}

struct OrderCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<Pair()> build;
    const char* suffix;
    bool firstGoes; // which side destroys itself
};

const OrderCase CASES[] = {
    {"BallGoes3D", BallOnGround3D, "", true},      {"GroundGoes3D", BallOnGround3D, "", false},
    {"LeftGoes2D", HeadOn2D, "2D", true},          {"RightGoes2D", HeadOn2D, "2D", false},
};

class ContactEnterExitOrder : public PhysicsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ContactEnterExitOrder, TheSurvivorNeverHearsAnExitWithoutItsEnter) {
    Pair pair = GetParam().build();
    SceneObject* goner = GetParam().firstGoes ? pair.first : pair.second;
    SceneObject* survivor = GetParam().firstGoes ? pair.second : pair.first;
    goner->AddComponent<DestroyOnEnter>();
    auto* log = survivor->AddComponent<ContactLog>();
    // The reference reads null once the object is destroyed, whereas the raw pointer goner must
    // not be used after the run.
    Ref<SceneObject> watch(goner);
    RunFor(rt, 1.5f);
    ASSERT_FALSE(watch.Get()) << "the contact never happened";

    const std::string suffix = GetParam().suffix;
    // Interface calls and messages by name are counted apart, so a missing enter on one route
    // can't be hidden by the other.
    for (const char* how : {"if", "msg"}) {
        int enters = 0, exits = 0;
        for (const auto& e : log->events) {
            if (e.rfind(std::string(how) + ":", 0) != 0) continue;
            // The closing colon matters: with an empty suffix it keeps the 3D name from matching
            // the 2D one.
            if (e.find(":OnCollisionEnter" + suffix + ":") != std::string::npos) ++enters;
            if (e.find(":OnCollisionExit" + suffix + ":") != std::string::npos) {
                ++exits;
                // Checked while walking the log, so order counts too: enter then exit gives 1 and
                // 1, but an exit heard first gives 1 against 0.
                EXPECT_EQ(exits, enters) << how << ": an exit without its enter";
            }
            if (e.find(":OnCollisionStay" + suffix + ":") != std::string::npos) {
                EXPECT_GT(enters, exits) << how << ": a stay outside enter and exit";
            }
        }
        // Upper limits only, since hearing neither event is also allowed.
        EXPECT_LE(exits, 1) << how;
        EXPECT_LE(enters, 1) << how;
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, ContactEnterExitOrder, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
