/*
 * Checks AnimationCurve both as a function of time and as a list of keys. The Evaluate tests build
 * curves and compare samples on keys, between them and outside their range. The key test runs as
 * one sequence on a single curve, so its expected indices depend on the edits before them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

using namespace engine;

TEST(AnimationCurveEvaluate, HitsKeysAndInterpolatesBetween) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve flat = AnimationCurve::Constant(1, 3, 7);
    // The last two Keyframe arguments are the slopes arriving and leaving, so the middle key is
    // approached at 2 and left at -1.
    AnimationCurve shaped({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 2, -1), Keyframe(3, 0, 0, 0)});
    struct Case {
        const char* name;
        const AnimationCurve* curve;
        float time, value;
    } cases[] = {
        {"linear start", &linear, 0, 0},     {"linear quarter", &linear, 0.5f, 2.5f}, {"linear end", &linear, 2, 10},
        {"linear before", &linear, -1, 0},   {"linear after", &linear, 5, 10},
        {"ease half", &ease, 0.5f, 0.5f},    {"ease quarter", &ease, 0.25f, 0.15625f},
        {"constant", &flat, 2.2f, 7},        {"constant outside", &flat, -10, 7},
        {"middle key", &shaped, 1, 1},       {"last key", &shaped, 3, 0},
        // h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 at s = 0.5, slopes 0 leaving and 2 arriving.
        {"first segment", &shaped, 0.5f, 0.5f - 0.125f * 2},
        // dt = 2: 0.5 * 1 + 0.125 * 2 * (-1) = 0.25.
        {"second segment", &shaped, 2, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f);
    }
    // With no keys the result is 0; a single key gives its value at any time.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2, 4)}).Evaluate(-100), 4.0f);
}

TEST(AnimationCurveEvaluate, WrapModesRepeatAndMirror) {
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 4);
    c.preWrapMode = WrapMode::PingPong;
    c.postWrapMode = WrapMode::Loop;
    // Loop maps 3.5 to 1 + (2.5 mod 2) = 1.5, and a slope of 2 gives 1.
    EXPECT_NEAR(c.Evaluate(3.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(6.5f), 3.0f, 1e-5f);
    // PingPong mirrors at the first key: 0.5 reads as 1.5.
    EXPECT_NEAR(c.Evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(-1.5f), 3.0f, 1e-5f);
    c.postWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(c.Evaluate(3.5f), 3.0f, 1e-5f);
    c.postWrapMode = WrapMode::ClampForever;
    EXPECT_NEAR(c.Evaluate(30), 4.0f, 1e-5f);
}

TEST(AnimationCurveEvaluate, InfiniteTangentsStep) {
    // An infinite slope cannot go through the Hermite sum, so the segment holds its left value
    // until the next key's time.
    AnimationCurve c({Keyframe(0, 1, 0, Mathf::Infinity), Keyframe(1, 5, Mathf::Infinity, 0)});
    EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(c.Evaluate(1), 5.0f);
}

TEST(AnimationCurveKeys, AddMoveRemoveKeepTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(Keyframe(2, 20)), 0);
    EXPECT_EQ(c.AddKey(Keyframe(0, 0)), 0);
    EXPECT_EQ(c.AddKey(1, 5), 1);
    // A time already taken is refused with -1 and the old key stays.
    EXPECT_EQ(c.AddKey(1, 99), -1);
    ASSERT_EQ(c.length(), 3);
    // Smooth through the new key: the slope of its neighbours.
    EXPECT_FLOAT_EQ(c[1].inTangent, 10.0f);
    EXPECT_FLOAT_EQ(c[1].outTangent, 10.0f);
    EXPECT_EQ(c.AddKey(4, 20), 3);
    EXPECT_FLOAT_EQ(c[3].inTangent, 0.0f);

    // The index returned is the one after re-sorting: times 1, 2, 4 with 3 inserted give 2.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 2);
    EXPECT_EQ(c[0].time, 1.0f);
    EXPECT_EQ(c[2].value, 30.0f);
    // Onto another key's time: keeps its own time, takes the rest.
    EXPECT_EQ(c.MoveKey(2, Keyframe(4, -1)), 2);
    EXPECT_EQ(c[2].time, 3.0f);
    EXPECT_EQ(c[2].value, -1.0f);

    c.RemoveKey(0);
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c[0].time, 2.0f);
    EXPECT_THROW(c.RemoveKey(3), std::out_of_range);
    EXPECT_THROW(c.MoveKey(-1, Keyframe()), std::out_of_range);
    EXPECT_THROW(c[5], std::out_of_range);

    // SetKeys sorts its input, and of two keys at time 5 the first listed wins.
    c.SetKeys({Keyframe(5, 1), Keyframe(1, 2), Keyframe(5, 3)});
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[1].value, 1.0f);
}
