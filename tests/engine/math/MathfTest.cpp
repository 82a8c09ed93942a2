/*
 * Pins the edge behaviour of the scalar helpers: ties, overflow, NaN, wrap-around and zero-length
 * ranges. Most tests walk a table of inputs and expected results, with SCOPED_TRACE naming the
 * failing row. The smoothing and noise tests loop instead, because their promises concern a whole
 * run of values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Mathf.h"

using engine::Mathf;

// Includes neighbours just beside a half, where adding 0.5 and flooring can go wrong. 8388609 is
// above 2^23, where floats have no fraction left and must come back unchanged.
TEST(MathfRound, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in, out;
    } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {2.4999998f, 2}, {2.5000002f, 3}, {-2.5000002f, -3}, {1e10f, 1e10f}, {8388609.0f, 8388609.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::Round(c.in), c.out);
        // Only the 1e10 row exceeds 3e9. Casting it to int would be undefined, so its expected
        // value is the saturated one.
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out > 3e9f ? INT_MAX : static_cast<int>(c.out));
    }
    EXPECT_TRUE(std::isnan(Mathf::Round(NAN)));
}

TEST(MathfRound, IntConversionsSaturate) {
    // An int has no NaN, so the conversion settles on 0, while Round itself passes NaN through.
    EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
    EXPECT_EQ(Mathf::FloorToInt(1e30f), INT_MAX);
    EXPECT_EQ(Mathf::CeilToInt(-1e30f), INT_MIN);
    EXPECT_EQ(Mathf::FloorToInt(-2147483648.0f), INT_MIN);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
}

TEST(MathfWrap, RepeatPingPongAndAngles) {
    struct Case {
        float t, length, repeat, pingPong;
    } cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {3, 3, 0, 3}, {4, 3, 1, 2}, {7, 3, 1, 1}, {-1, 3, 2, 1}, {-3.5f, 3, 2.5f, 2.5f},
        {5.5f, 2, 1.5f, 1.5f}, {2, 0, 0, 0},
    };
    // At t = 3 over 3, Repeat is back at 0 but PingPong is at its peak of 3. At 4 it is on the way
    // down, 6 - 4 = 2. Length 0 gives 0 for both.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " over " << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
    struct Angle {
        float current, target, delta;
    } angles[] = {
        {0, 90, 90}, {90, 0, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {0, -190, 170},
        {1080, 0, 0},
    };
    // Half a turn is reported as +180, and extra full turns drop out: 540 is 180.
    for (const auto& a : angles) {
        SCOPED_TRACE(testing::Message() << a.current << " to " << a.target);
        EXPECT_NEAR(Mathf::DeltaAngle(a.current, a.target), a.delta, 1e-4f);
    }
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // A step larger than the 20 degrees left returns the target as given, 10 and not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f, 1e-4f);
}

TEST(MathfCompare, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool near;
    } cases[] = {
        {1.0f, 1.0f + 5e-7f, true},   {1.0f, 1.0f + 2e-6f, false}, {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},   {0.0f, 0.0f, true},           {0.0f, 1e-44f, true},
        {0.0f, 1e-40f, false},        {-1.0f, 1.0f, false},
    };
    // The allowed gap grows with the values: 0.5 passes at a million, yet 0.000002 fails at 1.
    // Beside 0, only a few of the smallest float steps pass. Both orders must agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.near);
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.near);
    }
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
    EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
}

TEST(MathfInterpolate, ClampsWhereItShould) {
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // Equal ends would divide by zero; the answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 30), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 30), -10.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    // The type is spelled out because empty braces give the template nothing to deduce from.
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
}

TEST(MathfSmoothDamp, SettlesOnTargetWithoutOvershoot) {
    float value = 0, velocity = 0;
    // The same velocity variable is passed by reference on each step, carrying the motion forward.
    // 300 steps of 1/60 make 5 seconds, twenty times the smoothing time.
    for (int i = 0; i < 300; ++i) {
        value = Mathf::SmoothDamp(value, 5, velocity, 0.25f, Mathf::Infinity, 1.0f / 60);
        ASSERT_LE(value, 5.0f);
    }
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    float unchanged = 2;
    // With no time elapsed, neither the value nor the velocity moves.
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, unchanged, 0.25f, Mathf::Infinity, 0), 1.0f);
    EXPECT_EQ(unchanged, 2.0f);
    // Going round through 0 rather than the long way.
    float angleVelocity = 0;
    float angle = Mathf::SmoothDampAngle(350, 10, angleVelocity, 0.1f, Mathf::Infinity, 1.0f / 60);
    EXPECT_GT(angle, 350.0f);
}

TEST(MathfPowers, OfTwo) {
    struct Case {
        int value;
        bool isPower;
        int next, closest;
    } cases[] = {
        {0, true, 0, 0},      {1, true, 1, 1},     {2, true, 2, 2},         {3, false, 4, 4},
        {5, false, 8, 4},     {6, false, 8, 8},    {1000, false, 1024, 1024}, {-4, false, 0, 0},
        {(1 << 30) + 1, false, 0, 1 << 30},
    };
    // Zero counts as a power of two here. A tie goes up, so 6 gives 8. Above 2^30 the next power
    // does not fit an int and the result is 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest);
    }
}

TEST(MathfPerlinNoise, DeterministicSmoothAndInRange) {
    // Start at the opposite ends of the range so that the first sample replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        float x = i * 0.173f - 50.0f;
        float y = i * 0.091f + 3.0f;
        float n = Mathf::PerlinNoise(x, y);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
        // A small step moves the value only a little.
        ASSERT_LT(std::fabs(Mathf::PerlinNoise(x + 0.001f, y) - n), 0.01f);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    // It actually varies.
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    // NaN input gives the middle of the range instead of spreading.
    EXPECT_EQ(Mathf::PerlinNoise(NAN, 1), 0.5f);
    // At this size neighbouring floats are 64 apart, so only the range is checked.
    float far = Mathf::PerlinNoise(1e9f, -1e9f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LE(far, 1.0f);
}
