// The frame clock and the fixed clock under long frames: the frame-time cap, the limit on fixed steps per frame,
// and how the fixed clock catches up afterwards.
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

struct FixedCounter : Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class FrameClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        rt.time().fixedDeltaTime = STEP;
        counter = SceneObject::Create("clock")->AddComponent<FixedCounter>();
        rt.Step(0); // starts the component
    }
    // Fixed steps run by one frame of dt.
    int StepsIn(float dt) {
        int before = counter->steps;
        rt.Step(dt);
        return counter->steps - before;
    }
    double Behind() { return rt.time().time - rt.time().fixedTime; }

    static constexpr float STEP = 0.02f;
    Runtime rt;
    FixedCounter* counter = nullptr;
};

TEST_F(FrameClockTest, ALongFrameIsCappedAtTheMaximumDeltaTime) {
    rt.time().maximumDeltaTime = 0.1f;
    rt.Step(1.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_NEAR(rt.time().time, 0.1, 1e-6);
    EXPECT_EQ(counter->steps, 5);
}

TEST_F(FrameClockTest, AFrameRunsAtMostTheFixedStepLimit) {
    rt.time().maximumDeltaTime = 1.0f;
    struct Case {
        float frame;
        int steps;
    };
    // 7 and 8 steps' worth run whole; 9 and 20 steps' worth stop at the limit of 8.
    const Case cases[] = {{7 * STEP, 7}, {8 * STEP, 8}, {9 * STEP, 8}, {20 * STEP, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(StepsIn(c.frame), c.steps) << c.frame;
        for (int i = 0; i < 4 && Behind() >= STEP; ++i) rt.Step(0); // let the clock catch up before the next case
    }
}

TEST_F(FrameClockTest, AfterOneLongFrameTheFixedClockCatchesUp) {
    rt.time().maximumDeltaTime = 1.0f;
    EXPECT_EQ(StepsIn(20 * STEP), 8);
    EXPECT_NEAR(Behind(), 12 * STEP, 1e-5); // carried, not dropped
    int owed = 0;
    for (int frame = 0; frame < 10; ++frame) {
        int n = StepsIn(1.0f / 60);
        EXPECT_LE(n, 8);
        owed += n;
    }
    EXPECT_LT(Behind(), STEP + 1e-6);
    EXPECT_GE(Behind(), -1e-6);
    EXPECT_EQ(8 + owed, static_cast<int>(rt.time().time / STEP + 1e-4));
}

TEST_F(FrameClockTest, TheFixedClockNeverTrailsByMoreThanTheMaximumDeltaTime) {
    rt.time().maximumDeltaTime = 0.25f;
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_EQ(StepsIn(0.25f), 8) << frame; // each frame owes 12.5 steps and can run 8
        EXPECT_LE(Behind(), 0.25 + 1e-6) << frame;
    }
    for (int frame = 0; frame < 30; ++frame) rt.Step(1.0f / 60);
    EXPECT_LT(Behind(), STEP + 1e-6);
}

} // namespace
