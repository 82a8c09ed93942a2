/*
 * Compares the easing curves with a table of known values, then checks the Back overshoot
 * parameter and the lookup of curves by name. The table test samples each listed curve at its two
 * ends and at three points between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// One row per curve, with the expected results at times 0.25, 0.5 and 0.75. Rows of a family check
// one another: Out at t is 1 minus In at 1 - t, so OutQuad's 0.4375 is 1 - 0.5625, and InOutQuad
// at 0.25 is half of InQuad at 0.5, 0.125.
struct EaseCase {
    Ease ease;
    float quarter, half, threeQuarters;
};

// Reference values worked out from the textbook formulas (Back overshoot 1.70158, Elastic amplitude 1.70158
// with period 0.3, or 0.45 for InOut).
const EaseCase CASES[] = {
    {Ease::Linear, 0.250000f, 0.500000f, 0.750000f},
    {Ease::InSine, 0.076120f, 0.292893f, 0.617317f},
    {Ease::OutSine, 0.382683f, 0.707107f, 0.923880f},
    {Ease::InOutSine, 0.146447f, 0.500000f, 0.853553f},
    {Ease::InQuad, 0.062500f, 0.250000f, 0.562500f},
    {Ease::OutQuad, 0.437500f, 0.750000f, 0.937500f},
    {Ease::InOutQuad, 0.125000f, 0.500000f, 0.875000f},
    {Ease::InCubic, 0.015625f, 0.125000f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875000f, 0.984375f},
    {Ease::InOutCubic, 0.062500f, 0.500000f, 0.937500f},
    {Ease::InQuart, 0.003906f, 0.062500f, 0.316406f},
    {Ease::OutQuart, 0.683594f, 0.937500f, 0.996094f},
    {Ease::InOutQuart, 0.031250f, 0.500000f, 0.968750f},
    {Ease::InQuint, 0.000977f, 0.031250f, 0.237305f},
    {Ease::OutQuint, 0.762695f, 0.968750f, 0.999023f},
    {Ease::InOutQuint, 0.015625f, 0.500000f, 0.984375f},
    {Ease::InExpo, 0.005524f, 0.031250f, 0.176777f},
    {Ease::OutExpo, 0.823223f, 0.968750f, 0.994476f},
    {Ease::InOutExpo, 0.015625f, 0.500000f, 0.984375f},
    {Ease::InCirc, 0.031754f, 0.133975f, 0.338562f},
    {Ease::OutCirc, 0.661438f, 0.866025f, 0.968246f},
    {Ease::InOutCirc, 0.066987f, 0.500000f, 0.933013f},
    {Ease::InElastic, -0.005524f, -0.052884f, -0.122379f},
    {Ease::OutElastic, 0.700844f, 0.978366f, 1.005524f},
    {Ease::InOutElastic, 0.025797f, 0.500000f, 1.001858f},
    {Ease::InBack, -0.064137f, -0.087698f, 0.182590f},
    {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InOutBack, -0.099682f, 0.500000f, 1.099682f},
    {Ease::InBounce, 0.027344f, 0.234375f, 0.527344f},
    {Ease::OutBounce, 0.472656f, 0.765625f, 0.972656f},
    {Ease::InOutBounce, 0.117188f, 0.500000f, 0.882812f},
};

TEST(EaseTest, EveryKindMatchesItsCurveAndKeepsItsEnds) {
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(EaseFunction::Name(c.ease));
        // The ends are checked more tightly because formulas can miss them: the plain InExpo
        // formula gives 2^-10, about 0.00098, at time 0.
        EXPECT_NEAR(EaseFunction::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        // The table is rounded to six decimals, so up to 0.0000005 of the difference is rounding;
        // the rest is room for float error.
        EXPECT_NEAR(EaseFunction::Evaluate(c.ease, 0.25f), c.quarter, 2e-6f);
        EXPECT_NEAR(EaseFunction::Evaluate(c.ease, 0.5f), c.half, 2e-6f);
        EXPECT_NEAR(EaseFunction::Evaluate(c.ease, 0.75f), c.threeQuarters, 2e-6f);
        EXPECT_NEAR(EaseFunction::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(EaseTest, BackOvershootFollowsItsParameter) {
    // With no overshoot the Back curves lose their dip below 0 and their bump above 1.
    EXPECT_NEAR(EaseFunction::Evaluate(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
    // Without overshoot InBack is a plain cubic, 0.5^3 = 0.125, and OutBack mirrors it as 1 -
    // 0.125.
    EXPECT_NEAR(EaseFunction::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125f, 1e-6f);
    // An overshoot of 3 gives 1 - 4 * 0.125 + 3 * 0.25 = 1.25, against about 1.088 with the
    // default.
    EXPECT_GT(EaseFunction::Evaluate(Ease::OutBack, 0.5f, 3.0f), EaseFunction::Evaluate(Ease::OutBack, 0.5f));
    // InOutBack scales the overshoot by 1.525 and passes 1 on its way in; without overshoot it is a cubic.
    EXPECT_GT(EaseFunction::Evaluate(Ease::InOutBack, 0.75f), 1.09f);
    // The cubic's second half at 0.75 is 1 - 4 * 0.25^3 = 0.9375.
    EXPECT_NEAR(EaseFunction::Evaluate(Ease::InOutBack, 0.75f, 0.0f), 0.9375f, 1e-6f);
}

TEST(EaseTest, NamesRoundTripIgnoringCase) {
    // Starts on a different curve, so a parse that reports success without storing its result is
    // noticed.
    Ease e = Ease::Linear;
    EXPECT_TRUE(EaseFunction::TryParse("outback", e));
    EXPECT_EQ(e, Ease::OutBack);
    EXPECT_EQ(EaseFunction::Name(Ease::InOutBounce), "InOutBounce");
    EXPECT_FALSE(EaseFunction::TryParse("Wobble", e));
    // A name that is not found leaves the caller's value untouched.
    EXPECT_EQ(e, Ease::OutBack);
}

} // namespace
