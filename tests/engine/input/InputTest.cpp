/*
 * Feeds touches, mouse and keys through InputSimulator and reads them back through Input. Fed
 * events wait until the next Frame, which turns them into the state that Input then shows, so the
 * tests go round in turns of feeding, stepping and checking. Signals such as a button going down
 * or the wheel's movement last one frame, while a held finger, button or key stays until its
 * release has been stepped. Several events for one pointer may be spread over more than one frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void Frame() { rt.Step(1.0f / 60); }
    // Looks the finger up by id, because its place in the touch list is not its id. A missing
    // finger fails the test without stopping it, so a phase must still be returned; no check here
    // expects Canceled.
    TouchPhase PhaseOf(int finger) {
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).fingerId == finger) return Input::GetTouch(i).phase;
        ADD_FAILURE() << "finger " << finger << " is not down";
        return TouchPhase::Canceled;
    }
    Runtime rt;
};

TEST_F(InputTest, FingerGoesThroughEveryPhaseOneFrameAtATime) {
    InputSimulator::PressTouch(3, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0) << "fed input shows from the next frame on";
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(PhaseOf(3), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));

    // Nothing was fed before this step, so a finger that is still down turns from Began to
    // Stationary.
    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Stationary);

    InputSimulator::MoveTouch(3, {110, 190});
    // From (100, 200) through (110, 190) to (130, 180) the sum is (30, -20). The raw position
    // keeps the place of the press.
    InputSimulator::MoveTouch(3, {130, 180});
    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20)) << "moves within a frame add up";
    EXPECT_EQ(Input::GetTouch(0).rawPosition, Vector2(100, 200));

    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    InputSimulator::ReleaseTouch(3, {130, 180});
    Frame();
    // A lifted finger is still listed for the frame in which it ends and is gone one step later.
    EXPECT_EQ(PhaseOf(3), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, EventsOfOnePointerFedInOneBurstAreSpreadOverFrames) {
    // A tap fed between two frames: the press and the release are each seen, in order.
    Input::SetSimulateMouseWithTouches(false);
    // With the simulation off, the finger does not act as the mouse, so the mouse checks below see
    // only the mouse's own events.
    InputSimulator::PressTouch(0, {10, 10});
    InputSimulator::MoveTouch(0, {20, 10});
    InputSimulator::ReleaseTouch(0, {20, 10});
    InputSimulator::PressMouse({5, 5});
    InputSimulator::ReleaseMouse({5, 5});

    // Each pointer's press gets this frame to itself and the rest of its events wait. Without
    // that, a quick tap could be over before a frame had seen it begin.
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended) << "the move and the release land in the same later frame";
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 10));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The button no longer counts as held in the frame that reports its release.
    EXPECT_FALSE(Input::GetMouseButton(0));

    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MouseButtonsWheelAndKeysAreSeenForOneFrame) {
    InputSimulator::PressMouse({40, 50}, 1);
    InputSimulator::Scroll({0, 1});
    // Wheel movement within a frame adds up, here 1 + 2 = 3.
    InputSimulator::Scroll({0, 2});
    InputSimulator::PressKey(KeyCode::Escape);
    InputSimulator::TypeText("ab");
    Frame();
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 50, 0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "ab");

    // Nothing is fed for this step: the down signals, the wheel and the typed text clear by
    // themselves, while the button and the key remain held.
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "");

    InputSimulator::ReleaseKey(KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, FirstFingerDrivesTheMouseUnlessSwitchedOff) {
    // Presses of different fingers are not spread out: both arrive in the next frame, and 7 leads
    // because it was fed first.
    InputSimulator::PressTouch(7, {300, 400});
    InputSimulator::PressTouch(8, {10, 10});
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(300, 400, 0)) << "only the first finger moves the mouse";
    EXPECT_FALSE(Input::mousePresent()) << "a touch screen has no mouse of its own";
    // Lifting the leading finger releases the simulated button, even though finger 8 is still
    // down.
    InputSimulator::ReleaseTouch(7);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Input::SetSimulateMouseWithTouches(false);
    InputSimulator::PressTouch(9, {1, 1});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, SingleTouchDeviceIgnoresSecondFinger) {
    Input::SetMultiTouchEnabled(false);
    InputSimulator::PressTouch(0, {1, 1});
    Frame();
    // The first finger is still held, so this one does not enter the list.
    InputSimulator::PressTouch(1, {2, 2});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(InputTest, QuickTapsNearbyCountUp) {
    // frames is the number of extra steps between the first release and the second press; expected
    // is the tap count of that second touch.
    struct Case { Vector2 second; int frames; int expected; };
    const Case cases[] = {
        {{102, 100}, 2, 2},   // quick and close
        {{300, 100}, 2, 1},   // too far
        {{100, 100}, 60, 1},  // too late: a second at 60 frames per second
    };
    int finger = 0;
    for (const Case& c : cases) {
        Input::ResetInputAxes();
        // Forty frames are two thirds of a second, long enough that the taps of the row before do
        // not count towards this one.
        for (int i = 0; i < 40; ++i) Frame(); // forget earlier taps
        InputSimulator::PressTouch(finger, {100, 100});
        Frame();
        InputSimulator::ReleaseTouch(finger);
        Frame();
        for (int i = 0; i < c.frames; ++i) Frame();
        // The second tap uses a new finger id, so taps are matched by place and time and not by
        // finger. The first row uses 0 and 1, the next 2 and 3.
        InputSimulator::PressTouch(++finger, c.second);
        Frame();
        // Stops the test here if the finger is missing, since GetTouch would throw for index 0.
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).tapCount, c.expected) << "second tap at " << c.second.x << " after " << c.frames;
        InputSimulator::ReleaseTouch(finger++);
        Frame();
    }
}

TEST_F(InputTest, BadIndexAndMissingRuntimeAreHandled) {
    // No finger is down, so even index 0 is out of range.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
    InputSimulator::ReleaseTouch(42); // a finger that is not down is ignored
    InputSimulator::MoveTouch(42, {1, 1});
    // Fed events take effect in a step, so only after this one does the empty list show that they
    // were ignored.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A plain test without the fixture, so no runtime is created.
TEST(InputWithoutRuntime, AnswersNothingPressed) {
    // The checks below mean nothing if a runtime is still current, so the test stops here in that
    // case.
    ASSERT_EQ(Runtime::Current(), nullptr);
    // With no runtime to take it, the press leaves no trace, and the queries give their neutral
    // values instead of failing.
    InputSimulator::PressTouch(0, {1, 1});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3());
}

} // namespace
