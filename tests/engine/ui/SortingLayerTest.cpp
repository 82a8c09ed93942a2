// Sorting layers: the order they draw in, the fall-backs, and that they belong to one run.
#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "engine/ui/SortingLayer.h"

namespace {

using engine::SortingLayer;

TEST(SortingLayerTest, LaterLayersDrawAboveAndUnknownOnesFallBackToDefault) {
    engine::Runtime rt;
    // "Default" already holds value 0, so "Back" takes 1 and "Front" 2; the value follows the
    // order of adding.
    int back = SortingLayer::Add("Back");
    int front = SortingLayer::Add("Front");
    EXPECT_EQ(SortingLayer::Add("Back"), back) << "an existing name answers its id";
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Default"), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(back), 1);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(front), 2);
    // An unknown name gives 0, the same answer as "Default" itself, so only IsValid tells the two
    // cases apart.
    EXPECT_EQ(SortingLayer::NameToID("Nowhere"), 0);
    EXPECT_EQ(SortingLayer::IDToName(999), "Default");
    EXPECT_FALSE(SortingLayer::IsValid(999));
}

TEST(SortingLayerTest, ANewRuntimeStartsWithTheDefaultLayerAlone) {
    {
        engine::Runtime first;
        SortingLayer::Add("Front");
        ASSERT_EQ(SortingLayer::layerNames().size(), 2u);
    }
    // The inner scope has ended the first runtime by now; a layer that outlived it would show up
    // as a second name here.
    engine::Runtime second;
    EXPECT_EQ(SortingLayer::layerNames(), std::vector<std::string>{"Default"});
    EXPECT_EQ(SortingLayer::NameToID("Front"), 0);
    EXPECT_EQ(SortingLayer::Add("Top"), 1) << "ids start again";
}

} // namespace
