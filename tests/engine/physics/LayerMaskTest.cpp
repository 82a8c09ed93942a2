/*
 * Checks the conversions between layer names, layer numbers and bit masks, for built-in names and
 * for names set at run time. The name table is static and shared by the tests, so each test resets
 * it before use, and the second resets it again once it has added a name.
 */
#include <gtest/gtest.h>

#include "engine/physics/LayerMask.h"

using namespace engine;

TEST(LayerMaskTest, BuiltInNamesAndMasks) {
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("ui"), -1); // names are exact
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(1), "TransparentFX");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // Layers 0 and 5 give 1 + 32 = 33.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), 33);
    EXPECT_EQ(LayerMask::GetMask({"Default", "NoSuchLayer"}), 1); // unknown names are skipped
}

TEST(LayerMaskTest, GamesNameTheirOwnLayers) {
    LayerMask::ResetLayerNames();
    LayerMask::SetLayerName(8, "Obstacle");
    LayerMask::SetLayerName(40, "Nowhere");
    EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), 8);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Obstacle", "Water"}), (1 << 8) | (1 << 4));
    LayerMask mask = LayerMask::GetMask({"Obstacle"});
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_FALSE(mask.Contains(0));
    // Even with every bit set, layer 32 is out: the bits run from 0 to 31.
    EXPECT_FALSE(LayerMask(-1).Contains(32));
    EXPECT_TRUE(LayerMask(-1).Contains(31));
    LayerMask::ResetLayerNames();
    EXPECT_EQ(LayerMask::NameToLayer("Obstacle"), -1);
}
