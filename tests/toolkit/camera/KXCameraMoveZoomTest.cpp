/*
 * Drives a camera that pans, zooms and eases over the ground plane y = 0 with simulated touches,
 * and checks where it ends. A test mounts the component with Mount, which also records the zoom
 * events and runs one frame so that the component has started. Input is then set and a frame run
 * for it to be read, and the test compares the goal position, the real position or the ground
 * point under a pixel. Most tests set the smoothness to 0, which lets the camera reach its goal
 * within the same frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/InputSimulator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "toolkit/ToolkitBindings.h"
#include "toolkit/screen/UiTools.h"
#include "toolkit/touch/KXCameraMoveZoom.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// A perspective camera 20 units over the ground, looking straight down on a 1920 x 1080 screen (the view's
// centre at the ground's origin), and a 2 x 2 x 2 block standing on the ground under it.
class CameraMoveZoomTest : public uitest::UiFixture {
protected:
    CameraMoveZoomTest() {
        RegisterToolkitTypes();
        eye = SceneObject::Create("Eye");
        eye->transform()->SetPosition(Vector3(0, 20, 0));
        eye->transform()->SetEulerAngles(Vector3(90, 0, 0));
        camera = eye->AddComponent<Camera>();
        block = SceneObject::Create("Block");
        block->transform()->SetPosition(Vector3(0, 1, 0));
        block->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2);
    }
    KXCameraMoveZoom* Mount() {
        zoom = eye->AddComponent<KXCameraMoveZoom>();
        zoom->OnZoom.Add([this](KXCameraMoveZoom* sender, float d) {
            EXPECT_EQ(sender, zoom);
            zooms.push_back(d);
        });
        Frame();
        return zoom;
    }
    Vector2 ScreenOf(const Vector3& ground) const {
        Vector3 s = camera->WorldToScreenPoint(ground);
        return Vector2(s.x, s.y);
    }
    // Follows the ray through the pixel to height 0 by solving origin.y + t * direction.y = 0 for
    // t. From 20 units up and straight down, t is -20 / -1 = 20. The ray must not run level with
    // the ground, or the division has no finite result.
    Vector3 GroundUnder(Vector2 screen) const {
        Ray r = camera->ScreenPointToRay(screen);
        return r.GetPoint(-r.origin.y / r.direction.y);
    }
    Vector3 Position() const { return eye->transform()->position(); }
    // Also used after one-finger drags, where finger 2 was never down. The frames let the
    // component see that no touch is left before the next case presses again.
    void LiftAll() {
        InputSimulator::ReleaseTouch(1);
        InputSimulator::ReleaseTouch(2);
        Frame();
        Frame();
    }
    // A UI root whose camera looks straight down on the block from 30 units up.
    void UiCameraOverTheBlock() {
        SceneObject* root = SceneObject::Create("Root");
        root->AddComponent<Canvas>();
        SceneObject* lens = SceneObject::Create("Lens");
        lens->SetParent(root, false);
        lens->AddComponent<Camera>()->orthographic = true;
        // The lens has to hang under the root while the root is registered as the UI. It is
        // detached afterwards, so that the position and angles set below are plain world values,
        // free of the canvas transform.
        UiTools::SetUI(root);
        lens->SetParent(nullptr, false);
        lens->transform()->SetPosition(Vector3(0, 30, 0));
        lens->transform()->SetEulerAngles(Vector3(90, 0, 0));
    }

    SceneObject* eye = nullptr;
    SceneObject* block = nullptr;
    Camera* camera = nullptr;
    KXCameraMoveZoom* zoom = nullptr;
    std::vector<float> zooms;
};

// The limits are 10 and 50, measured along the view and not as a height: at 45 degrees a distance
// of 50 means a height of about 35.4. The ground point in the view's centre stays put while the
// camera slides along its line of sight.
TEST_F(CameraMoveZoomTest, StartPutsTheGoalWithinTheDistanceLimits) {
    struct Case {
        const char* name;
        float pitch;    // degrees down from the horizon
        float distance; // along the view to the ground; negative: that far under the ground, looking down
        float want;     // the goal's distance along the view
    };
    const Case cases[] = {
        {"80 straight down", 90, 80, 50}, {"5 straight down", 90, 5, 10},  {"30 kept", 90, 30, 30},
        {"80 at 45 degrees", 45, 80, 50}, {"5 at 45 degrees", 45, 5, 10}, {"3 under the ground", 90, -3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eye->transform()->SetEulerAngles(Vector3(c.pitch, 0, 0));
        const Vector3 forward = eye->transform()->forward();
        const Vector3 ground(0, 0, 4);
        // The last case starts at (0, -3, 4), below the ground and looking further down, so the
        // view never meets the ground ahead of it. The goal is still expected above the ground, at
        // (0, 10, 4).
        eye->transform()->SetPosition(c.distance > 0 ? ground - forward * c.distance : Vector3(0, c.distance, 4));
        auto* z = eye->AddComponent<KXCameraMoveZoom>();
        z->MoveSmoothness = 0;
        Frame();
        const Vector3 at = c.distance > 0 ? ground : Vector3(0, 0, 4);
        ExpectNear(z->destPosition(), at - forward * c.want);
        ExpectNear(Position(), z->destPosition());
        // The limits are applied when the component starts, so the next case needs a fresh one and
        // this one has to be gone by then.
        Object::DestroyImmediate(z);
        Frame();
    }
}

TEST_F(CameraMoveZoomTest, PinchStepsMoveAlongTheViewAndRaiseOneZoomEach) {
    Mount()->MoveSmoothness = 0;
    ExpectNear(eye->transform()->forward(), Vector3(0, -1, 0));
    InputSimulator::PressTouch(1, {768, 540});
    InputSimulator::PressTouch(2, {1152, 540}); // 384 of 1920 apart: 0.2
    // The first frame with two fingers down gives only the starting spread; there is no earlier
    // one to compare with, hence no step and no event.
    Frame();
    EXPECT_TRUE(zooms.empty());
    InputSimulator::MoveTouch(2, {1344, 540}); // 0.3
    Frame();
    // The spread grew by 0.1 of the screen width and the camera came down by 0.1. The middle
    // between the fingers has drifted from x = 960 to 1056, yet the camera gains no sideways
    // offset.
    ExpectNear(zoom->destPosition(), Vector3(0, 19.9f, 0));
    ASSERT_EQ(zooms.size(), 1u);
    // The event carries the new distance to the ground, not the size of the step.
    EXPECT_NEAR(zooms[0], 19.9f, 1e-3f);

    zoom->ZoomInRatio = 100; // 0.3 to 0.4 would come to 9.9: clamped at 10
    InputSimulator::MoveTouch(2, {1536, 540});
    Frame();
    Frame(); // stationary: no step
    ExpectNear(zoom->destPosition(), Vector3(0, 10, 0));
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_NEAR(zooms[1], 10.0f, 1e-3f);

    // The fingers still close from 0.4 to 0.2 of the width, but with zooming off this raises no
    // further event.
    zoom->CanZoom = false;
    InputSimulator::MoveTouch(2, {1152, 540});
    Frame();
    EXPECT_EQ(zooms.size(), 2u);
}

TEST_F(CameraMoveZoomTest, PinchKeepsTheGroundUnderItsCentre) {
    Mount()->MoveSmoothness = 0;
    zoom->ZoomInRatio = 20;
    const Vector2 centre(1400, 700);
    const Vector3 under = GroundUnder(centre);
    InputSimulator::PressTouch(1, centre - Vector2(100, 0));
    InputSimulator::PressTouch(2, centre + Vector2(100, 0));
    Frame();
    // Both fingers move outwards by the same amount within one frame, so their centre stays at
    // (1400, 700). The spread goes from 200 to 400 pixels, and 200 / 1920 * 20 is a step of about
    // 2.08 units.
    InputSimulator::MoveTouch(1, centre - Vector2(200, 0));
    InputSimulator::MoveTouch(2, centre + Vector2(200, 0));
    Frame();
    // Guards the next check, which a camera that had not moved at all would also pass.
    EXPECT_LT(Position().y, 18.0f);
    ExpectNear(GroundUnder(centre), under);
    ExpectNear(Position(), zoom->destPosition());
}

TEST_F(CameraMoveZoomTest, PanFollowsTheFingerAndKeepsTheViewCentreInTheRegion) {
    struct Case {
        const char* name;
        std::vector<Vector2> region;
        Vector3 drag; // the view centre would come here
        Vector3 want; // where it ends
    };
    // The corners are ground points given as x and z, so the second number is compared with the z
    // of a view centre. Leaving the list empty means no limit.
    const std::vector<Vector2> square{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const Case cases[] = {
        {"no region", {}, {8, 0, 2}, {8, 0, 2}},
        {"inside", square, {3, 0, -4}, {3, 0, -4}},
        {"past the right edge", square, {8, 0, 2}, {5, 0, 2}},
        {"past the bottom edge", square, {-1, 0, -9}, {-1, 0, -5}},
        {"past a corner", square, {8, 0, 9}, {5, 0, 5}},
    };
    Mount()->MoveSmoothness = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eye->transform()->SetPosition(Vector3(0, 20, 0));
        // The camera was just placed by hand, so its present position is saved as the goal; the
        // goal of the previous case would otherwise still be in force.
        zoom->SavePosition();
        zoom->GroundRegionPolys = c.region;
        const Vector2 from = ScreenOf(Vector3(0, 0, 0));
        // The ground moves with the finger and the camera the opposite way, hence the minus. For a
        // drag of (8, 0, 2) the finger goes from the pixel of the origin to the pixel of (-8, 0,
        // -2), which brings (8, 0, 2) to the view centre.
        const Vector2 to = ScreenOf(-c.drag);
        InputSimulator::PressTouch(1, from);
        Frame();
        InputSimulator::MoveTouch(1, to);
        Frame();
        ExpectNear(GroundUnder(Vector2(960, 540)), c.want);
        if (c.want == c.drag) ExpectNear(GroundUnder(to), Vector3(0, 0, 0)); // the ground followed the finger
        LiftAll();
    }
}

// A touch that begins on an obstacle latches the component, and the latch holds for later fingers
// too until the last one is up. The cases separate the two ways to hit the block: through the UI
// camera, or through the obstacle layer mask.
TEST_F(CameraMoveZoomTest, TouchesStartingOnObstaclesMoveNothingUntilAllLift) {
    struct Case {
        const char* name;
        bool uiCamera;
        bool isUiObstacle;
        int obstacleLayer;
        bool latched;
    };
    const Case cases[] = {
        {"seen by the UI camera", true, true, 0, true},
        {"UI test off", true, false, 0, false},
        {"no UI camera", false, true, 0, false},
        {"on an obstacle layer", false, true, 1 << 8, true},
        {"on another layer", false, false, 1 << 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime fresh; // a runtime of its own: no UI root from an earlier case
        RegisterToolkitTypes();
        // Mount and the helpers work on the fixture's members, so these are pointed at objects of
        // the new runtime before anything is mounted.
        eye = SceneObject::Create("Eye");
        eye->transform()->SetPosition(Vector3(0, 20, 0));
        eye->transform()->SetEulerAngles(Vector3(90, 0, 0));
        camera = eye->AddComponent<Camera>();
        SceneObject* b = SceneObject::Create("Block");
        b->transform()->SetPosition(Vector3(0, 1, 0));
        b->AddComponent<BoxCollider>()->size = Vector3(2, 2, 2);
        // Layer 8 matches the mask 1 << 8 and not 1 << 9. With the mask at 0, only the UI camera
        // can find the block.
        b->layer = 8;
        if (c.uiCamera) UiCameraOverTheBlock();
        Mount();
        zoom->MoveSmoothness = 0;
        zoom->IsUiObstacle = c.isUiObstacle;
        zoom->ObstacleLayer = c.obstacleLayer;
        InputSimulator::PressTouch(1, {960, 540});
        Frame();
        EXPECT_EQ(zoom->isObstacleTouched(), c.latched);
        InputSimulator::MoveTouch(1, {1060, 540});
        Frame();
        // Finger 2 lands away from the block. It must not free a latched camera, while in the
        // other cases the camera has moved by the end of these steps.
        InputSimulator::PressTouch(2, {1400, 200});
        Frame();
        InputSimulator::MoveTouch(2, {1500, 100});
        Frame();
        EXPECT_EQ(Position() == Vector3(0, 20, 0), c.latched);
        // One finger is still down, so the latch stays; it falls with the release of finger 2.
        InputSimulator::ReleaseTouch(1);
        Frame();
        EXPECT_EQ(zoom->isObstacleTouched(), c.latched);
        InputSimulator::ReleaseTouch(2);
        Frame();
        EXPECT_FALSE(zoom->isObstacleTouched());
        zooms.clear();
    }
}

TEST_F(CameraMoveZoomTest, PlayIgnoresTheFingersAlreadyDownAndPauseStopsEverything) {
    Mount()->MoveSmoothness = 0;
    // The presses below land in the middle of the screen, where the block stood; without it they
    // begin on bare ground.
    Object::DestroyImmediate(block);
    InputSimulator::PressTouch(1, {960, 540});
    Frame();
    zoom->Pause();
    InputSimulator::MoveTouch(1, {1060, 540});
    Frame();
    EXPECT_EQ(Position(), Vector3(0, 20, 0));
    // Finger 1 is still down here. Resuming treats it like a touch on an obstacle, so its next
    // move is ignored and panning begins again only with a new press after the lift.
    zoom->Play(false);
    EXPECT_TRUE(zoom->isObstacleTouched());
    InputSimulator::MoveTouch(1, {1160, 540});
    Frame();
    EXPECT_EQ(Position(), Vector3(0, 20, 0));
    InputSimulator::ReleaseTouch(1);
    Frame();
    EXPECT_FALSE(zoom->isObstacleTouched());
    InputSimulator::PressTouch(1, {960, 540});
    Frame();
    InputSimulator::MoveTouch(1, {1060, 540});
    Frame();
    EXPECT_LT(Position().x, -1.0f); // the ground moved right with the finger: the camera went left

    zoom->Pause();
    eye->transform()->SetPosition(Vector3(7, 20, 0));
    zoom->Play(true); // the goal is where the camera now is
    Frame();
    EXPECT_EQ(zoom->destPosition(), Vector3(7, 20, 0));
}

TEST_F(CameraMoveZoomTest, TheCameraEasesTowardsItsGoal) {
    struct Case {
        float smoothness;
        float share; // of the way covered in one 1/60 s frame
    };
    // The share is smoothness times frame time, held at 1: 30 / 60 = 0.5, while 120 / 60 = 2
    // covers the whole way without overshooting. Zero and negative values jump straight to the
    // goal.
    const Case cases[] = {{0, 1}, {-2, 1}, {1, 1.0f / 60}, {30, 0.5f}, {120, 1}};
    Mount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothness);
        eye->transform()->SetPosition(Vector3(0, 20, 0));
        zoom->SavePosition();
        zoom->MoveSmoothness = c.smoothness;
        // The target is a ground point to bring to the view centre, so the goal keeps the height
        // of 20 and changes only in x.
        zoom->MoveToTarget(Vector3(6, 0, 0));
        ExpectNear(zoom->destPosition(), Vector3(6, 20, 0));
        Frame();
        ExpectNear(Position(), Vector3(6 * c.share, 20, 0));
    }
    zoom->FixPositionToDest();
    EXPECT_EQ(Position(), zoom->destPosition());
}

TEST_F(CameraMoveZoomTest, TargetsAreBroughtIntoTheViewAndTheDistanceIsSet) {
    Mount()->MoveSmoothness = 0;
    // The calls under test set only the goal, so the camera is first put there; the viewport point
    // would otherwise be measured from the old position.
    auto viewportOf = [this](const Vector3& w) {
        zoom->FixPositionToDest();
        Vector3 v = camera->WorldToViewportPoint(w);
        return Vector2(v.x, v.y);
    };
    zoom->MoveToTarget(Vector3(3, 0, 2), Vector2(0.25f, 0.75f));
    Vector2 v = viewportOf(Vector3(3, 0, 2));
    EXPECT_NEAR(v.x, 0.25f, 1e-4f);
    EXPECT_NEAR(v.y, 0.75f, 1e-4f);

    const Vector3 before = zoom->destPosition();
    // The point straight below the camera is at (0.5, 0.5) in the viewport, well inside the
    // rectangle from 0.2 to 0.8.
    zoom->LimitTargetInViewPortRegion(before - Vector3(0, 20, 0), Vector2(0.2f, 0.2f), Vector2(0.8f, 0.8f));
    EXPECT_EQ(zoom->destPosition(), before); // in the rectangle already

    // Far off to the right and towards the bottom of the view. The camera moves just enough to
    // bring it to the nearest corner of the rectangle, right 0.8 and bottom 0.3.
    const Vector3 far = before + Vector3(40, -20, -30);
    zoom->LimitTargetInViewPortRegion(far, 0.2f, 0.3f, 0.8f, 0.7f);
    v = viewportOf(far);
    EXPECT_NEAR(v.x, 0.8f, 1e-4f);
    EXPECT_NEAR(v.y, 0.3f, 1e-4f);

    // The region also limits goals set by code: the view centre asked for at x = 20 stops at the
    // edge, x = 5.
    zoom->GroundRegionPolys = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const Vector3 stood = Position();
    zoom->MoveToTarget(Vector3(20, 0, 0));
    EXPECT_EQ(Position(), stood); // only the goal moved
    zoom->FixPositionToDest();
    ExpectNear(GroundUnder(Vector2(960, 540)), Vector3(5, 0, 0));

    struct Case {
        float asked, got;
    };
    // The distance obeys the same limits of 10 and 50 as at the start, and x stays at the 5
    // reached above.
    for (const Case& c : {Case{30, 30}, Case{80, 50}, Case{2, 10}}) {
        zoom->SetCameraDisToGround(c.asked);
        ExpectNear(zoom->destPosition(), Vector3(5, c.got, 0));
    }
}

} // namespace
