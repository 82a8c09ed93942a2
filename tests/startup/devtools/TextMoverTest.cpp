/*
 * Checks that an object with the mover component shifts by the motion of finger 0. Simulated
 * touches are placed or moved between frames, and the object's position is read after each step,
 * first with one finger and then with a second one moving.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSimulator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "startup/devtools/TextMover.h"
#include "tests/startup/devtools/LogWindowFixture.h"

namespace {

class TextMoverTest : public LogWindowFixture {};

TEST_F(TextMoverTest, TheObjectFollowsTheFirstFingersMotionOnly) {
    Start();
    engine::SceneObject* text = engine::SceneObject::Create("LongText");
    text->AddComponent<TextMover>();
    engine::InputSimulator::PressTouch(0, engine::Vector2(100, 100));
    Frames(1);
    EXPECT_EQ(text->transform()->position(), engine::Vector3(0, 0, 0)); // going down is no motion
    engine::InputSimulator::MoveTouch(0, engine::Vector2(110, 96));
    Frames(1);
    const engine::Vector3 moved = text->transform()->position();
    // The motion is scaled by 30 times the frame time: 10 pixels give 10 * 30 / 60 = 5 units and
    // -4 pixels give -2.
    EXPECT_NEAR(moved.x, 10 * 30.0f / 60, 1e-4);
    EXPECT_NEAR(moved.y, -4 * 30.0f / 60, 1e-4);
    EXPECT_EQ(moved.z, 0);
    Frames(1); // the finger rests
    EXPECT_EQ(text->transform()->position(), moved);
    // A second finger's motion does not count.
    engine::InputSimulator::PressTouch(1, engine::Vector2(500, 500));
    // Gives the second finger's press a frame of its own, so that the next frame sees it as
    // motion.
    Frames(1);
    engine::InputSimulator::MoveTouch(1, engine::Vector2(600, 600));
    Frames(1);
    EXPECT_EQ(text->transform()->position(), moved);
}

} // namespace
