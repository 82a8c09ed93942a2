/*
 * Checks that a curve asset converts to and from a plain curve, and that a null or fresh asset
 * reads as the line from 0 to 1.
 */
#include <gtest/gtest.h>

#include "toolkit/AnimationCurveAsset.h"

namespace {

TEST(AnimationCurveAssetTest, ConvertsBothWaysAndDefaultsToTheLinearCurve) {
    for (const engine::AnimationCurve& c :
         {AnimationCurveAsset::ToCurve(nullptr), AnimationCurveAsset().curve}) {
        EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
        EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
        EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    }
    auto asset = AnimationCurveAsset::FromCurve(engine::AnimationCurve::Linear(0, 2, 1, 4));
    asset->name = "Bounce";
    // The line runs from 2 to 4, so halfway gives 3.
    EXPECT_FLOAT_EQ(AnimationCurveAsset::ToCurve(asset).Evaluate(0.5f), 3);
    engine::AnimationCurve held = *asset;
    EXPECT_FLOAT_EQ(held.Evaluate(1), 4);
    EXPECT_EQ(asset->ToString(), "Bounce");
}

} // namespace
