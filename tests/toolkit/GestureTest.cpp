/*
 * Presses, moves and lifts simulated fingers to check two gesture components. GestureTest puts a
 * MultiFingerGesture on the box, then compares the box's position, turn and scale and counts the
 * change notifications. GestureEventsTest writes the events of a KXGestureProcessor as short
 * strings, so that a whole sequence is compared at once. Finger positions are pixels, 108 to a
 * world unit, and fingers that must act together are set before the same frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "tests/toolkit/TouchTestSupport.h"
#include "toolkit/screen/UiTools.h"
#include "toolkit/touch/KXGestureProcessor.h"
#include "toolkit/touch/MultiFingerGesture.h"
#include "toolkit/touch/TouchEventTrigger.h"

using namespace engine;

namespace {

// The box is widened to 6 x 6 world units (648 x 648 pixels around (636, 540)) so that two fingers fit on it.
class GestureTest : public touchtest::TouchFixture {
protected:
    GestureTest() {
        box->GetComponent<BoxCollider>()->size = Vector3(6, 6, 2);
        // With no threshold even the smallest move counts as a drag, so the distances below come
        // through whole.
        MakeEventSystem()->pixelDragThreshold = 0;
        gesture = box->AddComponent<MultiFingerGesture>();
        gesture->onTransformChanged.Add([this] { ++changes; });
        Frame();
        // Taken once, after a frame, and not updated when the box moves: later offsets still count
        // from this screen point.
        centre = OnScreen(box);
    }
    void Press(int finger, Vector2 offset) { InputSimulator::PressTouch(finger, centre + offset); }
    void Move(int finger, Vector2 offset) { InputSimulator::MoveTouch(finger, centre + offset); }
    // Two fingers down at ±a, one frame.
    void Two(Vector2 a) {
        // The fingers lie opposite each other, so their midpoint is the centre and a turn or
        // stretch about it does not shift the box.
        Press(1, a);
        Press(2, -a);
        Frame();
    }
    // Both fingers to ±b in one frame.
    void BothTo(Vector2 b) {
        // Both moves go in before one frame because a finger that moves alone changes nothing.
        Move(1, b);
        Move(2, -b);
        Frame();
    }
    void LiftAll() {
        // Lifts the three finger numbers these tests use on the box, whichever of them are down,
        // so the next press starts a new gesture.
        for (int f = 1; f <= 3; ++f) InputSimulator::ReleaseTouch(f);
        Frame();
    }

    MultiFingerGesture* gesture = nullptr;
    Vector2 centre;
    int changes = 0;
};

TEST_F(GestureTest, TwoFingersTurnAndScaleAboutTheOrigin) {
    struct Case {
        const char* name;
        Vector2 from, to;
        Vector3 startScale;
        float turn;
        float scale;
    };
    // The turn is that of the line between the fingers: from (50, 0) to (0, 50) is 90 degrees. The
    // scale follows their distance: 100 to 150 pixels gives 1.5, so 8 would become 12 and stops at
    // 10. From 60 to 40 pixels, 0.12 would become 0.08 and stops at 0.1. At scale 0.12 the box is
    // 0.72 units wide, about 78 pixels, so fingers at 30 from the centre still land on it while 50
    // would miss.
    const Case cases[] = {
        {"quarter turn left", {50, 0}, {0, 50}, {1, 1, 1}, 90, 1},
        {"quarter turn right", {50, 0}, {0, -50}, {1, 1, 1}, -90, 1},
        {"apart 100 to 150", {50, 0}, {75, 0}, {1, 1, 1}, 0, 1.5f},
        {"clamped at 10", {50, 0}, {75, 0}, {8, 8, 8}, 0, 10},
        {"clamped at 0.1", {30, 0}, {20, 0}, {0.12f, 0.12f, 0.12f}, 0, 0.1f}, // on the shrunk box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One box serves every case, so the turn and scale left by the case before are undone
        // first.
        box->transform()->SetLocalEulerAngles(Vector3(0, 0, 0));
        box->transform()->SetLocalScale(c.startScale);
        const Vector3 at = box->transform()->position();
        changes = 0;
        Two(c.from);
        BothTo(c.to);
        float z = box->transform()->localEulerAngles().z;
        // Brings a reading such as 270 to -90, so that right turns compare as negative angles.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, c.turn, 0.05f);
        EXPECT_NEAR(box->transform()->localScale().x, c.scale, 1e-3f);
        EXPECT_NEAR(box->transform()->localScale().z, c.scale, 1e-3f);
        EXPECT_NEAR((box->transform()->position() - at).Magnitude(), 0.0f, 1e-5f);
        // Two fingers moved, but the frame notifies once.
        EXPECT_EQ(changes, 1);
        LiftAll();
    }
}

TEST_F(GestureTest, OneOfTwoFingersMovingAndAThirdFingerChangeNothing) {
    Two({50, 0});
    Move(1, {0, 80}); // only the first finger moves
    Frame();
    EXPECT_NEAR(box->transform()->localEulerAngles().z, 0.0f, 1e-4f);
    EXPECT_EQ(box->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(changes, 0);

    Press(3, {0, -100}); // a third finger is cut off for its whole touch
    Frame();
    Move(3, {0, -200});
    Frame();
    InputSimulator::ReleaseTouch(3);
    Frame();
    // The third finger was never counted in, and its release does not disturb the two.
    EXPECT_EQ(gesture->fingerCount(), 2u);
    EXPECT_EQ(changes, 0);
    Move(1, {0, 100});
    Move(2, {0, -100}); // from (0, 80) / (-50, 0) to (0, 100) / (0, -100): the two still work together
    Frame();
    EXPECT_EQ(changes, 1);
}

TEST_F(GestureTest, OneFingerMovesAndBreakCutsTheGestureOffUntilAllLift) {
    const Vector3 at = box->transform()->position();
    Press(1, {0, 0});
    Frame();
    Move(1, {108, 0}); // one world unit
    Frame();
    // 108 pixels are one unit; the tolerance takes up the rounding between screen and world.
    EXPECT_NEAR(box->transform()->position().x - at.x, 1.0f, 1e-3f);
    EXPECT_EQ(changes, 1);

    // The switch holds the box in place but does not silence the callback: the count goes to 2
    // while x stays one unit to the right.
    gesture->moveEnabled = false; // still notifies
    Move(1, {0, 0});
    Frame();
    EXPECT_NEAR(box->transform()->position().x - at.x, 1.0f, 1e-3f);
    EXPECT_EQ(changes, 2);
    gesture->moveEnabled = true;

    // From here neither the finger already down nor a newly pressed one has an effect, until no
    // finger is left.
    gesture->Break();
    Move(1, {200, 0});
    Frame();
    Press(2, {50, 50});
    Frame();
    EXPECT_EQ(changes, 2);
    LiftAll();
    // The box still stands one unit to the right, so a new starting point is taken. With 3 units
    // to each side it still covers the press at the old centre.
    const Vector3 after = box->transform()->position();
    Press(1, {0, 0});
    Frame();
    Move(1, {54, 0});
    Frame();
    EXPECT_NEAR(box->transform()->position().x - after.x, 0.5f, 1e-3f);
    EXPECT_EQ(changes, 3);
}

TEST_F(GestureTest, ScriptsSetTheSwitchesLimitsAndCallback) {
    touchtest::ToolkitScript script;
    // The finger is down before the script runs, so the switch is changed in the middle of a touch
    // and must hold for its next move.
    Press(1, {0, 0});
    Frame();
    ASSERT_TRUE(script.Run(R"(
        local g = SceneObject.Find("Box"):GetComponent("MultiFingerGesture")
        assert(g.moveEnabled and g.rotateEnabled and g.zoomEnabled)
        assert(math.abs(g.minScale.x - 0.1) < 1e-6)
        assert(g.maxScale.y == 10)
        g.moveEnabled = false
        g.maxScale = Vector3(2, 2, 2)
        hits = 0
        g.onTransformChanged:Add(function() hits = hits + 1 end)
        local made = MultiFingerGesture()
        assert(made.gameObject.name == "MultiFingerGesture")
        made:Break()
    )"));
    const Vector3 at = box->transform()->position();
    Move(1, {108, 0});
    Frame();
    EXPECT_EQ(box->transform()->position(), at);
    EXPECT_EQ(gesture->maxScale, Vector3(2, 2, 2));
    // The script's callback hears the move although moving is off, and stands beside the fixture's
    // own callback.
    EXPECT_TRUE(script.Run("assert(hits == 1, tostring(hits))"));
}

class GestureEventsTest : public touchtest::TouchFixture {
protected:
    GestureEventsTest() {
        SceneObject* o = SceneObject::Create("Gestures");
        p = o->AddComponent<KXGestureProcessor>();
        p->onSingleTouchBegin.Add([this](Vector2 v) { Note("begin", v); });
        p->onSingleMoving.Add([this](Vector2 v) { Note("move", v); });
        p->onSingleTouchEnd.Add([this](Vector2 v) { Note("end", v); });
        p->onDoubleTouchBegin.Add([this](Vector2 v, float d) { Note("2begin", v, d); });
        p->onDoubleMoving.Add([this](float d) { Note("2move", {}, d); });
        p->onDoubleTouchEnd.Add([this](Vector2 v, float d) { Note("2end", v, d); });
    }
    void Note(const char* kind, Vector2 v, float d = -1) {
        std::string s = std::string(kind) + "(" + std::to_string(static_cast<int>(v.x)) + "," +
                        std::to_string(static_cast<int>(v.y));
        // The default of -1 marks an event without a distance, while a real 0 is printed.
        // Distances appear in thousandths, and adding 0.5 before the cut rounds them, so 0.3 reads
        // 300 even if the float lies just below.
        if (d >= 0) s += "," + std::to_string(static_cast<int>(d * 1000 + 0.5f));
        events.push_back(s + ")");
    }
    // A UI root whose camera sees the world as the main camera does.
    void UiCameraOverTheWorld() {
        SceneObject* root = SceneObject::Create("Root");
        root->AddComponent<Canvas>();
        SceneObject* eye = SceneObject::Create("UI Eye");
        eye->SetParent(root, false);
        eye->transform()->SetPosition(Vector3(0, 0, -10));
        auto* c = eye->AddComponent<Camera>();
        c->orthographic = true;
        // Half the view height in units: 10 units over 1080 pixels, the same 108 pixels to the
        // unit as the main camera.
        c->orthographicSize = 5;
        UiTools::SetUI(root);
        // The root canvas is placed over the screen each frame; the camera keeps its own place in the world.
        eye->SetParent(nullptr, false);
        eye->transform()->SetPosition(Vector3(0, 0, -10));
    }

    KXGestureProcessor* p = nullptr;
    std::vector<std::string> events;
};

TEST_F(GestureEventsTest, OneAndTwoFingerEventsCarryPositionsAndNormalisedDistance) {
    InputSimulator::PressTouch(1, {768, 540});
    Frame();
    Frame(); // stationary: nothing
    InputSimulator::PressTouch(2, {1152, 540}); // 384 of 1920 apart: 0.2
    // The position of the pair is its midpoint: (768 + 1152) / 2 = 960. No "end" is raised for the
    // first finger when the second joins.
    Frame();
    InputSimulator::MoveTouch(2, {1344, 540}); // 0.3
    Frame();
    // Both lifts precede one frame, so the pair ends as a pair.
    InputSimulator::ReleaseTouch(1);
    InputSimulator::ReleaseTouch(2);
    Frame(); // both end: the second's position and 0
    InputSimulator::PressTouch(3, {100, 200});
    Frame();
    InputSimulator::MoveTouch(3, {110, 200});
    Frame();
    // A cancelled touch ends like a released one, at its last position.
    InputSimulator::CancelTouch(3);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"begin(768,540)", "2begin(960,540,200)", "2move(0,0,300)",
                                                "2end(1344,540,0)", "begin(100,200)", "move(110,200)",
                                                "end(110,200)"}));
}

TEST_F(GestureEventsTest, TouchesStartingOnAnObstacleAreLatchedUntilAllLift) {
    UiCameraOverTheWorld();
    p->UIObstacle = true;
    const Vector2 onBox = OnScreen(box);
    InputSimulator::PressTouch(1, onBox);
    Frame();
    EXPECT_TRUE(p->isObstacleTouched());
    // This finger is on nothing, but it joins a touch that began on the box and is silenced with
    // it.
    InputSimulator::PressTouch(2, {1800, 100});
    Frame();
    InputSimulator::MoveTouch(2, {1810, 100});
    Frame();
    InputSimulator::ReleaseTouch(1);
    Frame();
    EXPECT_TRUE(events.empty());
    InputSimulator::ReleaseTouch(2);
    Frame(); // every finger lifted: this frame already raises again
    EXPECT_FALSE(p->isObstacleTouched());
    EXPECT_EQ(events, std::vector<std::string>{"end(1810,100)"});

    events.clear();
    InputSimulator::PressTouch(3, {1800, 1000}); // nothing there: not latched
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"begin(1800,1000)"});
}

TEST_F(GestureEventsTest, WithoutAUiCameraNothingIsAnObstacle) {
    // The option alone does nothing: no UI root was given, so the press on the box begins an
    // ordinary touch.
    p->UIObstacle = true;
    InputSimulator::PressTouch(1, OnScreen(box));
    Frame();
    EXPECT_FALSE(p->isObstacleTouched());
    EXPECT_EQ(events.size(), 1u);
}

} // namespace
