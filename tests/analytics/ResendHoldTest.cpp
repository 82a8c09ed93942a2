// The trackers' wait after failed resends, on the simulated clock.
#include <gtest/gtest.h>

#include "analytics/ResendHold.h"
#include "engine/runtime/Runtime.h"

namespace {

// Checks the growing wait between resends on a runtime with a simulated clock, so the remaining
// seconds can be compared exactly and pass only through Step.
engine::RuntimeOptions Simulated() {
    engine::RuntimeOptions o;
    o.simulatedClock = true;
    return o;
}

TEST(ResendHoldTest, EachFailedRoundDoublesTheWaitUpToAMinuteAndADeliveryStartsAgainFromOneSecond) {
    engine::Runtime rt(Simulated());
    ResendHold hold;
    EXPECT_TRUE(hold.Ready());
    // Doubling would give 64 after 32; the cap makes it 60, and a further failed round leaves it
    // there.
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    std::uint64_t round = 0;
    for (double seconds : expected) {
        hold.Fail(++round);
        EXPECT_DOUBLE_EQ(hold.Remaining(), seconds) << "round " << round;
        EXPECT_FALSE(hold.Ready());
    }
    hold.Fail(round);
    EXPECT_DOUBLE_EQ(hold.Remaining(), 60) << "the same round holds once, however many of its posts fail";
    hold.Fail(0);
    hold.Fail(0);
    EXPECT_DOUBLE_EQ(hold.Remaining(), 60) << "first posts (round 0) hold each time, the wait staying at its cap";

    hold.Delivered();
    hold.Fail(++round);
    EXPECT_DOUBLE_EQ(hold.Remaining(), 1);
    // 61 steps of 1/60 s come to slightly more than the one second held, which leaves a step to
    // spare for rounding.
    for (int i = 0; i < 61; ++i) rt.Step(1.0f / 60);
    EXPECT_NEAR(hold.Remaining(), 0, 1e-6);
    EXPECT_TRUE(hold.Ready());
}

} // namespace
