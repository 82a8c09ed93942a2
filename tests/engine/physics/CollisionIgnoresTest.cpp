/*
 * Checks that ignore entries, for collider pairs and for layer pairs, read the same in either
 * argument order. Entries go in through SetPair and SetLayers and come out through PairIgnored and
 * LayersIgnored. They end when set to false or, for pairs, when Forget drops a collider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/CollisionIgnores.h"
#include "engine/runtime/Log.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

TEST(CollisionIgnoresTest, PairsAreSymmetricAndForgottenPerCollider) {
    CollisionIgnores ignores;
    ignores.SetPair(7, 3, true);
    ignores.SetPair(3, 9, true);
    EXPECT_TRUE(ignores.PairIgnored(3, 7));
    EXPECT_TRUE(ignores.PairIgnored(7, 3));
    EXPECT_FALSE(ignores.PairIgnored(7, 9));
    ignores.SetPair(3, 7, false); // undone from the other side
    EXPECT_FALSE(ignores.PairIgnored(7, 3));
    ignores.SetPair(7, 3, true);
    ignores.SetPair(8, 9, true);
    // Drops both pairs that contain 3, whichever side it was given on, and leaves (8, 9) alone.
    ignores.Forget(3);
    EXPECT_FALSE(ignores.PairIgnored(3, 7));
    EXPECT_FALSE(ignores.PairIgnored(9, 3));
    EXPECT_TRUE(ignores.PairIgnored(9, 8));
}

TEST(CollisionIgnoresTest, LayersAreSymmetricAndOutOfRangeLayersChangeNothing) {
    Log::SetConsoleEcho(false);
    test_support::LogCapture log;
    CollisionIgnores ignores;
    EXPECT_TRUE(ignores.SetLayers(0, 31, true));
    EXPECT_TRUE(ignores.LayersIgnored(31, 0));
    EXPECT_FALSE(ignores.LayersIgnored(0, 30));
    EXPECT_FALSE(ignores.LayersIgnored(0, 0));
    EXPECT_TRUE(log.Texts().empty());

    // Covers one number too low, one too high, and both too high on the diagonal.
    for (auto [l1, l2] : {std::pair(-1, 0), std::pair(0, 32), std::pair(32, 32)}) {
        SCOPED_TRACE(std::to_string(l1) + "," + std::to_string(l2));
        EXPECT_FALSE(ignores.SetLayers(l1, l2, true));
        EXPECT_FALSE(ignores.LayersIgnored(l1, l2));
    }
    // Exactly three errors for six calls: SetLayers reports a bad number, while LayersIgnored just
    // answers false.
    EXPECT_EQ(log.Texts({LogType::Error}),
              std::vector<std::string>(3, "IgnoreLayerCollision: layer numbers must be between 0 and 31"));
    EXPECT_FALSE(ignores.SetLayers(31, 32, false));
    EXPECT_TRUE(ignores.LayersIgnored(0, 31)); // the failed call left the matrix alone

    EXPECT_TRUE(ignores.SetLayers(31, 0, false));
    EXPECT_FALSE(ignores.LayersIgnored(0, 31));
}

} // namespace
