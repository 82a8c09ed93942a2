// Rigid-body drag on a real 3D body, stepped at 0.02 s (one physics step a frame), seen by a perspective main
// camera at z = -10 looking along +z.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/touch/KXDragRigidBody.h"

using namespace engine;
using touchtest::TouchFixture;

namespace {

constexpr float STEP = 0.02f;

// A unit cube at the origin whose damping, gravity and material differ from what the component
// sets during a drag, so that a missing change or a missing restore would show. Begin, end and
// moving are logged in order, while the dragging event comes with each physics step of a drag and
// is therefore just counted.
class KXDragRigidBodyTest : public TouchFixture {
protected:
    KXDragRigidBodyTest() {
        camera->orthographic = false;
        cube = SceneObject::Create("Cube");
        collider = cube->AddComponent<BoxCollider>();
        collider->size = Vector3(1, 1, 1);
        ownMaterial = std::make_shared<PhysicMaterial>("Rubber");
        collider->sharedMaterial = ownMaterial;
        body = cube->AddComponent<Rigidbody>();
        body->mass = 2.0f;
        body->drag = 0.5f;
        body->angularDrag = 0.2f;
        body->useGravity = true;
        drag = cube->AddComponent<KXDragRigidBody>();
        drag->OnTouchBegin.Add([this](KXDragRigidBody*) { events.push_back("begin"); });
        drag->OnTouchEnd.Add([this](KXDragRigidBody*) { events.push_back("end"); });
        drag->OnMoving.Add([this](KXDragRigidBody*) { events.push_back("moving"); });
        drag->OnDragging.Add([this](KXDragRigidBody*) { ++draggingSteps; });
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Step(STEP);
    }
    // The mouse pressed over the cube's centre and the press delivered.
    void GrabWithMouse() {
        InputSimulator::PressMouse(OnScreen(cube));
        Steps(1);
        drag->OnPress(true);
    }
    // Values the component puts on the body for the length of a drag: heavy damping and no
    // gravity, so the body follows the pointer rather than swinging or sinking.
    void ExpectHeldSettings() const {
        EXPECT_FLOAT_EQ(body->drag, 10.0f);
        EXPECT_FLOAT_EQ(body->angularDrag, 3.0f);
        EXPECT_FALSE(body->useGravity);
    }
    void ExpectOwnSettings() const {
        EXPECT_FLOAT_EQ(body->drag, 0.5f);
        EXPECT_FLOAT_EQ(body->angularDrag, 0.2f);
        EXPECT_TRUE(body->useGravity);
    }

    SceneObject* cube = nullptr;
    BoxCollider* collider = nullptr;
    std::shared_ptr<PhysicMaterial> ownMaterial;
    Rigidbody* body = nullptr;
    KXDragRigidBody* drag = nullptr;
    std::vector<std::string> events;
    int draggingSteps = 0;
};

struct PressCase {
    const char* name;
    bool finger;     // a finger, else the mouse
    bool byMessage;  // the host sends "OnPress" by name, else calls
    int owner;
};

class KXDragPressTest : public KXDragRigidBodyTest, public ::testing::WithParamInterface<PressCase> {};

// Runs one whole drag by mouse or by finger. The body's own values must return at the release,
// whichever pointer was used and whichever way the press was delivered.
TEST_P(KXDragPressTest, HeldSettingsWhileDraggedAndTheOldOnesBackAtTheRelease) {
    const PressCase& c = GetParam();
    EXPECT_EQ(drag->currentTouchID(), KXDragRigidBody::NO_TOUCH);
    auto press = [&](bool down) {
        if (c.byMessage) {
            // The receiver takes a bool, so the any must hold exactly that type.
            EXPECT_TRUE(cube->SendMessage("OnPress", std::any(down)));
        } else {
            drag->OnPress(down);
        }
    };
    // Finger 3 rather than 0, so that an owner taken from the finger's id cannot be mistaken for
    // an index or a default.
    if (c.finger) InputSimulator::PressTouch(3, OnScreen(cube));
    else InputSimulator::PressMouse(OnScreen(cube));
    Steps(1);
    press(true);
    EXPECT_TRUE(drag->isDragging());
    EXPECT_EQ(drag->currentTouchID(), c.owner);
    ExpectHeldSettings();
    Steps(3);
    // The step before the press does not count, since no drag was under way yet.
    EXPECT_EQ(draggingSteps, 3);
    ExpectHeldSettings();

    if (c.finger) InputSimulator::ReleaseTouch(3);
    else InputSimulator::ReleaseMouse();
    Steps(1);
    press(false);
    EXPECT_FALSE(drag->isDragging());
    EXPECT_EQ(drag->currentTouchID(), KXDragRigidBody::NO_TOUCH);
    ExpectOwnSettings();
    Steps(2);
    // Three steps while held, and one more between the lifting of the pointer and OnPress(false):
    // the drag ends with the message, not with the input. The two steps after it add nothing.
    EXPECT_EQ(draggingSteps, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, KXDragPressTest,
                         ::testing::Values(PressCase{"MouseByCall", false, false, KXDragRigidBody::MOUSE_TOUCH_ID},
                                           PressCase{"FingerByMessage", true, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first finger owns the drag until its own release is delivered. Here finger 0 lifts without
// that message, so the press and release that follow belong to finger 1 and must change nothing.
TEST_F(KXDragRigidBodyTest, ASecondFingersPressAndReleaseAreIgnored) {
    InputSimulator::PressTouch(0, OnScreen(cube));
    Steps(1);
    drag->OnPress(true);
    InputSimulator::PressTouch(1, OnScreen(cube) + Vector2(20, 0));
    Steps(1);
    InputSimulator::ReleaseTouch(0);
    Steps(2); // finger 1 is now the first touch
    drag->OnPress(true);
    drag->OnPress(false);
    EXPECT_TRUE(drag->isDragging());
    EXPECT_EQ(drag->currentTouchID(), 0);
    ExpectHeldSettings();

    InputSimulator::ReleaseTouch(1);
    Steps(1);
    // Finger 0 is pressed again so that it is the first touch once more; the release below is then
    // taken as coming from the owner.
    InputSimulator::PressTouch(0, OnScreen(cube));
    Steps(1);
    drag->OnPress(false); // the owner's release
    EXPECT_FALSE(drag->isDragging());
    ExpectOwnSettings(); // the ignored press saved nothing over the old values
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "end"}));
}

struct MoveScaleCase {
    const char* name;
    Vector3 moveScale;
    bool zMoves;
};

class KXDragMoveScaleTest : public KXDragRigidBodyTest, public ::testing::WithParamInterface<MoveScaleCase> {};

TEST_P(KXDragMoveScaleTest, AZeroAxisNeverMovesTheTargetAlongIt) {
    // Seen at an angle, the drag surface is not at one z.
    camera->transform()->SetPosition(Vector3(-5, 0, -8.66f));
    camera->transform()->LookAt(Vector3::zero);
    drag->MoveScale = GetParam().moveScale;
    GrabWithMouse();
    const Vector3 start = drag->touchPointWorld();
    float largestZ = 0.0f;
    Vector2 at = OnScreen(cube);
    for (int i = 0; i < 20; ++i) {
        at += Vector2(25, 10);
        InputSimulator::MoveMouse(at);
        Steps(1);
        drag->OnDrag(Vector2(25, 10));
        // The largest distance over all the moves is kept, so even a passing shift in z would be
        // caught.
        largestZ = std::max(largestZ, std::abs(drag->targetPointWorld().z - start.z));
    }
    if (GetParam().zMoves) EXPECT_GT(largestZ, 0.1f);
    else EXPECT_EQ(largestZ, 0.0f);
    // The target did travel along x, so the still z is not just the result of a drag that did
    // nothing.
    EXPECT_GT(drag->targetPointWorld().x - start.x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, KXDragMoveScaleTest,
                         ::testing::Values(MoveScaleCase{"AllAxes", Vector3(1, 1, 1), true},
                                           MoveScaleCase{"ZLocked", Vector3(1, 1, 0), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KXDragRigidBodyTest, AntiShakeSwapsTheMaterialInAndBack) {
    auto* other = SceneObject::Create("Other")->AddComponent<KXDragRigidBody>();
    ASSERT_NE(KXDragRigidBody::antiShakeMaterial(), nullptr);
    std::shared_ptr<PhysicMaterial> shared = KXDragRigidBody::antiShakeMaterial();
    // Without friction or bounce, and combined by minimum, contacts of this material get zero for
    // both whatever the other collider has, unless that one's combine mode takes precedence.
    EXPECT_EQ(shared->frictionCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(shared->bounceCombine, PhysicMaterialCombine::Minimum);
    EXPECT_EQ(shared->bounciness, 0.0f);
    EXPECT_EQ(shared->staticFriction, 0.0f);
    EXPECT_EQ(shared->dynamicFriction, 0.0f);
    (void)other;
    EXPECT_EQ(KXDragRigidBody::antiShakeMaterial(), shared); // made once, by the first

    drag->OnPress(true);
    drag->OnPress(false);
    EXPECT_EQ(collider->sharedMaterial, ownMaterial); // off by default

    // The cube's own material must be remembered at the press, since the release has to put back
    // that very object and not an equal one.
    drag->IsOpenAntiShake = true;
    GrabWithMouse();
    EXPECT_EQ(collider->sharedMaterial, shared);
    InputSimulator::ReleaseMouse();
    Steps(1);
    drag->OnPress(false);
    EXPECT_EQ(collider->sharedMaterial, ownMaterial);
}

struct DampingCase {
    const char* name;
    bool open;
    float limitRadius;
    float kept; // share of the angular velocity left after one step
};

class KXDragDampingTest : public KXDragRigidBodyTest, public ::testing::WithParamInterface<DampingCase> {};

// The extra damping acts when it is switched on and the grabbed point is within the limit radius
// of its target. The kept share of 0.7 is 1 - 15 * 0.02, a damping of 15 over one step; a radius
// of 0 leaves it without effect.
TEST_P(KXDragDampingTest, NearTheTargetEachStepRemovesDampingTimesStepOfTheSpin) {
    const DampingCase& c = GetParam();
    drag->OpenAngularLimit = c.open;
    drag->AngularLimitRadius = c.limitRadius;
    drag->AngularDrag = 0.0f; // the body's own damping stays out of the measure
    GrabWithMouse();
    // The spin is about z, the line through the cube's centre on which the pointer grabbed it, so
    // turning does not carry the grabbed point away from its target.
    body->SetAngularVelocity(Vector3(0, 0, 5));
    for (int i = 0; i < 3; ++i) {
        // Read again before each step because the loss compounds: 5, then 3.5, 2.45 and 1.715 in
        // the damped case.
        const float before = body->angularVelocity().z;
        Steps(1);
        EXPECT_NEAR(body->angularVelocity().z, before * c.kept, 1e-3f) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KXDragDampingTest,
                         ::testing::Values(DampingCase{"OpenAndNear", true, 0.1f, 0.7f},
                                           DampingCase{"Closed", false, 0.1f, 1.0f},
                                           DampingCase{"OpenButFar", true, 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KXDragRigidBodyTest, TheBodyPulledUnderAMovingPointerSettlesNearIt) {
    GrabWithMouse();
    // The pull works on the surface through the grabbed point parallel to the near plane.
    const float depth = camera->transform()->InverseTransformPoint(body->worldCenterOfMass()).z;
    Vector2 at = OnScreen(cube);
    for (int i = 0; i < 10; ++i) {
        at += Vector2(30, 12);
        InputSimulator::MoveMouse(at);
        Steps(1);
        drag->OnDrag(Vector2(30, 12));
    }
    // Eight seconds with the pointer at rest, 300 pixels right of the start and 120 up, for the
    // damped pull to settle.
    Steps(400);
    Vector3 seen = camera->WorldToScreenPoint(body->worldCenterOfMass());
    EXPECT_NEAR(seen.x, at.x, 3.0f);
    EXPECT_NEAR(seen.y, at.y, 3.0f);
    EXPECT_NEAR(camera->transform()->InverseTransformPoint(body->worldCenterOfMass()).z, depth, 0.05f);
    // One moving event for each OnDrag call, against one dragging event for each step: 10 while
    // moving and 400 at rest.
    EXPECT_EQ(std::count(events.begin(), events.end(), "moving"), 10);
    EXPECT_EQ(draggingSteps, 410);
}

// IsCenter decides first. When it is off, the anchor is the touched point and IsMassCenter has no
// say; when it is on, IsMassCenter chooses between the centre of mass and the object's origin.
TEST_F(KXDragRigidBodyTest, GrabbedAtTheTouchedPointOrTheOrigin) {
    // Gravity would move the cube in the step before the press and shift the touched point.
    body->useGravity = false;
    body->SetCenterOfMass(Vector3(0.2f, 0, 0));
    struct Case {
        bool isCenter, isMassCenter;
        Vector3 anchor;
    };
    for (Case c : {Case{true, true, Vector3(0.2f, 0, 0)}, Case{true, false, Vector3(0, 0, 0)},
                   Case{false, true, Vector3(0.3f, 0.25f, -0.5f)}}) {
        drag->IsCenter = c.isCenter;
        drag->IsMassCenter = c.isMassCenter;
        // A point on the face turned to the camera, z = -0.5, off the middle so that it differs
        // from both centres.
        Vector3 s = camera->WorldToScreenPoint(Vector3(0.3f, 0.25f, -0.5f));
        InputSimulator::PressMouse(Vector2(s.x, s.y));
        Steps(1);
        drag->OnPress(true);
        EXPECT_NEAR(drag->forceAnchorLocal().x, c.anchor.x, 1e-3f);
        EXPECT_NEAR(drag->forceAnchorLocal().y, c.anchor.y, 1e-3f);
        EXPECT_NEAR(drag->forceAnchorLocal().z, c.anchor.z, 1e-3f);
        InputSimulator::ReleaseMouse();
        Steps(1);
        drag->OnPress(false);
        // The grab may have pulled and turned the cube. Each case needs it back at the origin and
        // at rest, where local and world coordinates agree and the touched point is again (0.3,
        // 0.25, -0.5).
        cube->transform()->SetPosition(Vector3::zero);
        cube->transform()->SetRotation(Quaternion::identity);
        body->SetVelocity(Vector3::zero);
        body->SetAngularVelocity(Vector3::zero);
    }
}

} // namespace
