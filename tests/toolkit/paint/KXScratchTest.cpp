// The scratch surface on a camera: straight strokes, the followed UI object, the trail pool, drags with their
// hit tests and the enable switch.
#include <optional>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/LogCapture.h"
#include "tests/toolkit/paint/ScratchTestSupport.h"

namespace {

using namespace scratch_test;
using render_test::BLACK;
using render_test::ScreenPixel;

TEST_F(ScratchTest, AwakeMakesTheMaterialAndTheFirstTrailStartPutsTheHitPlane) {
    ASSERT_TRUE(scratch->mMaterial);
    EXPECT_EQ(scratch->mMaterial->shader->name, "KXShader/Scratch");
    ASSERT_EQ(scratch->mRenders.size(), 1u);
    EXPECT_TRUE(scratch->mHitScratchs.empty());
    // One frame lets Start run, which creates the plane; it must not be read before this.
    Frames(1);
    BoxCollider* plane = scratch->mBoxCollider.Get();
    ASSERT_NE(plane, nullptr);
    // The box has no thickness and lies 100 units along the camera's own z axis, wide enough that
    // a ray through the screen meets it even when the scene is empty.
    EXPECT_EQ(plane->size, Vector3(999, 999, 0));
    EXPECT_EQ(plane->center, Vector3(0, 0, 100));
    EXPECT_TRUE(plane->enabled());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay(Vector2(50, 50)), hit));
    EXPECT_EQ(hit.collider.Get(), plane);
}

TEST_F(ScratchTest, AStraightScratchLosesAPointEverySecondFrameAndStopsAfterTenDrops) {
    scratch->AddScratch(Vector2(0.1f, 0.5f), Vector2(0.65f, 0.5f));
    ASSERT_EQ(scratch->mHitScratchs.size(), 1u);
    // The stroke stays in the list after it has faded, so this reference remains usable through
    // all the frames below.
    const KXScratchRender& stroke = *scratch->mHitScratchs[0];
    ASSERT_EQ(stroke.points().size(), 12u);
    for (std::size_t i = 1; i < 12; ++i)
        EXPECT_NEAR(stroke.points()[i].x - stroke.points()[i - 1].x, 0.05f, 1e-6f);
    for (int frame = 1; frame <= 20; ++frame) {
        Frames(1);
        // Integer division gives the pace: 12 points after frame 1, 11 after frames 2 and 3, and 2
        // after frame 20.
        EXPECT_EQ(stroke.points().size(), static_cast<std::size_t>(12 - frame / 2)) << "frame " << frame;
    }
    // The yellow stroke showed and is gone; two points stay undrawn.
    Frames(10);
    // Ageing goes with drawing, and drawing needs more than two points, so the last two remain
    // however many frames pass.
    EXPECT_EQ(stroke.points().size(), 2u);
    EXPECT_FALSE(stroke.CanRender());
    for (int x = 0; x < WIDTH; ++x) ASSERT_EQ(ScreenPixel(x, 50), BLACK) << x;
}

TEST_F(ScratchTest, StrokesShowYellowWhileTheyLast) {
    scratch->AddScratch(Vector2(0.1f, 0.5f), Vector2(0.65f, 0.5f));
    Frames(1);
    // The call passes only the two ends, so this is the default colour. Row 49 lies right beside
    // the stroke's centre line, and column 100 is well inside its length.
    EXPECT_EQ(ScreenPixel(100, 49), Color32(255, 235, 4, 255));
}

// A trail is free when it is unowned and has fewer than three points, too few to be drawn. The
// pool grows only when no trail is free, and the latest free one in the list wins, so releasing
// the first does not bring it back while the third is free.
TEST_F(ScratchTest, FreeTrailsAreTheLastUnownedOnesWithFewerThanThreePoints) {
    auto first = scratch->mRenders[0];
    EXPECT_EQ(scratch->GetFreeRender(), first);
    // Ownership alone makes the trail unavailable, although it has no points yet.
    first->IsUsed = true;
    auto second = scratch->GetFreeRender();
    EXPECT_NE(second, first);
    EXPECT_EQ(scratch->mRenders.size(), 2u);
    second->AddNewPoint(Vector2(0, 0));
    second->AddNewPoint(Vector2(0, 0));
    EXPECT_EQ(scratch->GetFreeRender(), second) << "two points still free";
    // The third point makes the trail drawable; handing it out now would cut a visible stroke
    // short.
    second->AddNewPoint(Vector2(0, 0));
    auto third = scratch->GetFreeRender();
    EXPECT_EQ(scratch->mRenders.size(), 3u);
    first->IsUsed = false;
    EXPECT_EQ(scratch->GetFreeRender(), third) << "the last free one";
    third->Tag = 7;
    EXPECT_EQ(scratch->GetCurrentRenderByTouchID(7), third);
    EXPECT_EQ(scratch->GetCurrentRenderByTouchID(8), nullptr);
}

TEST_F(ScratchTest, EachNewTrailGetsItsOwnSilentEffect) {
    SceneObject* effectObject = SceneObject::Create("Sparks");
    auto* sparks = effectObject->AddComponent<ParticleSystem>();
    SceneObject* cameraObject = SceneObject::Create("Second");
    // The object is inactive while the component is added, which holds Awake back until the effect
    // is assigned. Otherwise the first trail would be made without a template to copy.
    cameraObject->SetActive(false);
    auto* withEffect = cameraObject->AddComponent<KXScratch>();
    withEffect->Effect = Ref<ParticleSystem>(sparks);
    cameraObject->SetActive(true);
    EXPECT_FALSE(sparks->emission.enabled) << "the template stops emitting";
    ASSERT_EQ(withEffect->mRenders.size(), 1u);
    ParticleSystem* own = withEffect->mRenders[0]->Effect.Get();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, sparks);
    EXPECT_EQ(own->gameObject()->name, "ScratchRender--Effect");
    EXPECT_FALSE(own->emission.enabled);
    withEffect->AddScratch(Vector2(0, 0), Vector2(1, 1));
    // Straight strokes live in a list of their own, yet they too get a separate copy of the
    // effect.
    EXPECT_NE(withEffect->mHitScratchs[0]->Effect.Get(), own);
    EXPECT_EQ(scratch->mRenders[0]->Effect.Get(), nullptr) << "no template, no effect";
}

// Adds a second camera whose view maps one world unit to one screen pixel, so an object at (50,
// 20) appears at screen pixel (50, 20) and the expected values need no further projection.
class ScratchFollowTest : public ScratchTest {
protected:
    ScratchFollowTest() {
        SceneObject* uiCameraObject = SceneObject::Create("UI Camera");
        uiCameraObject->transform()->SetPosition(Vector3(WIDTH / 2.0f, HEIGHT / 2.0f, -10));
        ui = uiCameraObject->AddComponent<Camera>();
        ui->orthographic = true;
        // The orthographic size is half the view's height; with the camera at the middle of the
        // screen area, world and screen coordinates coincide.
        ui->orthographicSize = HEIGHT / 2.0f;
        // This camera serves only to convert positions: it draws no layer and clears nothing, so
        // the picture of the main camera is left as it was.
        ui->cullingMask = 0;
        ui->clearFlags = CameraClearFlags::Nothing;
        SceneObject* followed = SceneObject::Create("Finger hint");
        follower = followed->AddComponent<RectTransform>();
        follower->SetPosition(Vector3(50, 20, 0));
    }
    Camera* ui = nullptr;
    RectTransform* follower = nullptr;
};

TEST_F(ScratchFollowTest, AFollowedObjectFedEachFrameKeepsAtMostTwelvePoints) {
    scratch->mUICamera = Ref<Camera>(ui);
    scratch->Follow2DObject(follower, Vector2(0.1f, 0.5f));
    const KXScratchRender& trail = *scratch->mRenders[0];
    std::size_t most = 0;
    for (int frame = 0; frame < 90; ++frame) {
        // Moving one pixel per frame gives the trail a new place each time, and 90 frames are far
        // more than it can hold.
        follower->SetPosition(Vector3(50.0f + frame, 20, 0));
        Frames(1);
        most = std::max(most, trail.points().size());
        ASSERT_LE(trail.points().size(), 12u);
    }
    // Reaching 12 matters as well as not passing it: a trail that stayed short would satisfy the
    // limit inside the loop.
    EXPECT_EQ(most, 12u);
    // Each point is the object's screen place plus the offset, as fractions of the screen.
    EXPECT_NEAR(trail.points().back().x, (50.0f + 89 + 0.1f * WIDTH) / WIDTH, 1e-4f);
    EXPECT_NEAR(trail.points().back().y, (20.0f + 0.5f * HEIGHT) / HEIGHT, 1e-4f);
}

TEST_F(ScratchFollowTest, TheFirstTrailsEffectFollowsAndStopsWithTheFollower) {
    SceneObject* effectObject = SceneObject::Create("Sparks");
    SceneObject* cameraObject = SceneObject::Create("Second");
    cameraObject->SetActive(false);
    auto* withEffect = cameraObject->AddComponent<KXScratch>();
    withEffect->Effect = Ref<ParticleSystem>(effectObject->AddComponent<ParticleSystem>());
    withEffect->mUICamera = Ref<Camera>(ui);
    cameraObject->SetActive(true);
    ParticleSystem* own = withEffect->mRenders[0]->Effect.Get();
    ASSERT_NE(own, nullptr);
    withEffect->Follow2DObject(follower);
    // No frame runs between the call and these checks, so following switches the effect on and
    // places it at once.
    EXPECT_TRUE(own->emission.enabled);
    EXPECT_NEAR(own->transform()->position().x, 50, 1e-3f);
    EXPECT_NEAR(own->transform()->position().y, 20, 1e-3f);
    withEffect->Follow2DObject(nullptr);
    EXPECT_FALSE(own->emission.enabled);
}

TEST_F(ScratchFollowTest, FollowingWithoutAUiCameraSkipsTheStepWithOneError) {
    test_support::LogCapture log;
    scratch->Follow2DObject(follower);
    // Five frames would log five errors if each skipped step reported the missing camera.
    Frames(5);
    EXPECT_TRUE(scratch->mRenders[0]->points().empty());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

class ScratchDragTest : public ScratchTest {
protected:
    // Puts finger 3 on the screen and runs a frame, so that the touch is part of the input state
    // when the handler looks for it; Step keeps the same order.
    void Press(Vector2 at) {
        InputSimulator::PressTouch(3, at);
        Frames(1);
        scratch->OnDragStart();
    }
    void Step(Vector2 to, Vector2 delta) {
        InputSimulator::MoveTouch(3, to);
        Frames(1);
        scratch->OnDrag(delta);
    }
    // Collects what the four events report. Each call adds another set of handlers, so a test that
    // calls it repeatedly must clear the events whose results it counts.
    void Record() {
        scratch->OnTriggerHit.Add([this](Vector2 force, Vector2 point, SceneObject* go) {
            hits.push_back(point);
            lastForce = force;
            lastTarget = go;
        });
        scratch->OnScratchDragMoving.Add([this](Object* sender, Vector2 force) {
            moves.push_back(force);
            EXPECT_EQ(sender, scratch);
        });
        scratch->OnScratchDragBegin.Add([this](Object*) { ++begins; });
        scratch->OnScratchDragEnd.Add([this](Object*) { ++ends; });
    }
    // Left and right are world x positions that the drag tests use as screen pixels. The box is 20
    // high around y = 50, so it covers the row along which the fingers move.
    SceneObject* Target(float left, float right) {
        SceneObject* o = SceneObject::Create("Target");
        o->transform()->SetPosition(Vector3((left + right) / 2, 50, 0));
        o->AddComponent<BoxCollider>()->size = Vector3(right - left, 20, 1);
        return o;
    }
    std::vector<Vector2> hits, moves;
    Vector2 lastForce;
    SceneObject* lastTarget = nullptr;
    int begins = 0, ends = 0;
};

TEST_F(ScratchDragTest, ADragStepTestsEveryEightPixelsAndReportsTheFirstHitOnly) {
    struct Case {
        const char* name;
        float left, right; // target span in pixels past the previous pointer position
        std::optional<float> hitAt;
    };
    // The drag goes from x = 40 to 60, so it tests 40, 48 and 56, which are offsets 0, 8 and 16;
    // 24 would pass the end. A target from 9 to 15 fits between two of them and is missed.
    const Case cases[] = {
        {"hit at the second point", 6, 12, 8},
        {"hit at the third point", 14, 18, 16},
        {"all three covered: the first", -2, 30, 0},
        {"between the points", 9, 15, std::nullopt},
        {"beyond the step's length", 21, 30, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hits.clear();
        // Without this, the handlers of earlier cases would record the same hit again and the
        // count of one would fail from the second hit on.
        scratch->OnTriggerHit.Clear();
        Record();
        SceneObject* target = Target(40 + c.left, 40 + c.right);
        scratch->HitTarget = Ref<SceneObject>(target);
        Press(Vector2(40, 50));
        Step(Vector2(60, 50), Vector2(20, 0));
        if (c.hitAt) {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0], Vector2(40 + *c.hitAt, 50));
            EXPECT_EQ(lastTarget, target);
            // The force is the drag delta as a fraction of the screen, not in pixels.
            EXPECT_EQ(lastForce, Vector2(20.0f / WIDTH, 0));
        } else {
            EXPECT_TRUE(hits.empty());
        }
        InputSimulator::ReleaseTouch(3, Vector2(60, 50));
        scratch->OnDragEnd();
        Frames(1);
        // The target must be gone before the next case, or its collider could still be hit there.
        Object::DestroyImmediate(target);
    }
}

TEST_F(ScratchDragTest, DragsOwnAFingersTrailAndRaiseTheirEvents) {
    Record();
    Press(Vector2(40, 50));
    EXPECT_EQ(begins, 1);
    // The trail is found by its tag, which the drag's start sets to the finger's id, 3.
    auto trail = scratch->GetCurrentRenderByTouchID(3);
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->IsUsed);
    Step(Vector2(50, 60), Vector2(10, 10));
    EXPECT_EQ(moves, std::vector<Vector2>{Vector2(10.0f / WIDTH, 10.0f / HEIGHT)});
    EXPECT_TRUE(trail->points().empty()) << "drag steps add no points";
    EXPECT_TRUE(hits.empty()) << "no target";
    scratch->OnDragEnd();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(trail->IsUsed);
    EXPECT_EQ(trail->Tag, KXScratchRender::NO_FINGER);
    // The first end resets the tag, so the second finds no trail for this finger and raises no
    // event.
    scratch->OnDragEnd();
    EXPECT_EQ(ends, 1) << "the finger owns no trail any more";
}

TEST_F(ScratchDragTest, DragCallsWithoutAFingerAreIgnored) {
    Record();
    // No touch has been pressed, so there is no finger to own a trail, and all three handlers
    // return before raising an event.
    scratch->OnDragStart();
    scratch->OnDrag(Vector2(5, 5));
    scratch->OnDragEnd();
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(ends, 0);
}

TEST_F(ScratchDragTest, DisablingStopsThePlaneTheTrailsTheDragsAndTheDrawing) {
    Record();
    // The plane exists only after Start, and disabling has to reach it.
    Frames(1);
    scratch->AddScratch(Vector2(0.1f, 0.5f), Vector2(0.65f, 0.5f));
    // Gives the followed trail something to lose, so that the empty list below proves it was
    // cleared.
    scratch->mRenders[0]->AddNewPoint(Vector2(0.2f, 0.2f));
    scratch->SetIsEnable(false);
    EXPECT_FALSE(scratch->IsEnable());
    EXPECT_FALSE(scratch->mBoxCollider->enabled());
    EXPECT_TRUE(scratch->mHitScratchs[0]->points().empty());
    EXPECT_TRUE(scratch->mRenders[0]->points().empty());

    // A stroke can still be added while the surface is disabled. Press and Step run two frames,
    // which would normally cost it one point, so 12 points show that it did not age.
    scratch->AddScratch(Vector2(0.1f, 0.5f), Vector2(0.65f, 0.5f));
    Press(Vector2(40, 50));
    Step(Vector2(60, 50), Vector2(20, 0));
    scratch->OnDragEnd();
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(scratch->mHitScratchs[0]->points().size(), 12u) << "not drawn, so not aged";
    for (int x = 0; x < WIDTH; ++x) ASSERT_EQ(ScreenPixel(x, 50), BLACK) << x;

    scratch->SetIsEnable(true);
    EXPECT_TRUE(scratch->mBoxCollider->enabled());
}

} // namespace
