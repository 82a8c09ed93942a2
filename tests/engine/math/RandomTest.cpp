/*
 * Checks the random source for repeatable sequences, respected bounds and even coverage of
 * directions. The calls are static and draw on one shared generator state, so each test seeds it
 * first and does not depend on what ran before. Fixed seeds also make the statistical checks give
 * the same outcome on every run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/math/Random.h"

using engine::Random;
using engine::Vector3;

TEST(RandomSequence, SameSeedSameNumbers) {
    // Mixes float, integer and sphere draws, so the comparison covers the different kinds of call
    // on one stream.
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 50; ++i) values.push_back(Random::value());
        values.push_back(static_cast<float>(Random::Range(0, 1000)));
        values.push_back(Random::onUnitSphere().x);
        return values;
    };
    Random::InitState(1234);
    auto first = draw();
    Random::InitState(1234);
    EXPECT_EQ(draw(), first);
    Random::InitState(1235);
    EXPECT_NE(draw(), first);

    Random::InitState(7);
    Random::value();
    // Saved after one draw, so restoring must resume mid-sequence rather than restart from the
    // seed.
    Random::State saved = Random::GetState();
    float next = Random::value();
    Random::SetState(saved);
    EXPECT_EQ(Random::value(), next);
    // Only checks that a value-initialised state can be set and drawn from; the number is ignored.
    Random::SetState(Random::State{});
    Random::value();
}

TEST(RandomRanges, StayWithinTheirBounds) {
    Random::InitState(42);
    std::set<int> seen;
    bool low = false, high = false;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // About 200 of the 20000 draws should fall in each outer hundredth, which shows that both
        // ends are reached.
        low |= v < 0.01f;
        high |= v > 0.99f;
        float f = Random::Range(-2.5f, 2.5f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 2.5f);
        int n = Random::Range(3, 8);
        ASSERT_GE(n, 3);
        // Integer ranges exclude the upper bound, while float ranges include it.
        ASSERT_LT(n, 8);
        seen.insert(n);
        // The width, 2^32 - 1, does not fit in an int, so this catches overflow in the range
        // arithmetic.
        int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        ASSERT_LE(Random::insideUnitCircle().SqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_LE(Random::insideUnitSphere().SqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_NEAR(Random::onUnitSphere().Magnitude(), 1.0f, 1e-4f);
        engine::Quaternion q = Random::rotation();
        ASSERT_NEAR(engine::Quaternion::Dot(q, q), 1.0f, 1e-4f);
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // With the bounds reversed or equal, the first argument is returned.
    EXPECT_EQ(Random::Range(9, 2), 9);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomRanges, DirectionsCoverTheSphere) {
    Random::InitState(3);
    Vector3 sum;
    int up = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        Vector3 d = Random::onUnitSphere();
        sum += d;
        up += d.y > 0 ? 1 : 0;
    }
    // Evenly spread unit vectors nearly cancel: the mean of 4000 has a typical length near 1 /
    // sqrt(4000), about 0.016, well below the limit.
    EXPECT_LT((sum / n).Magnitude(), 0.05f);
    EXPECT_NEAR(up / static_cast<float>(n), 0.5f, 0.05f);
}
