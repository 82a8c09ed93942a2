/*
 * Checks how a skeleton instance resolves attachments, places its bones and measures its bounds,
 * using the small skeleton from MakeTestSkeleton. Every test builds its own data and creates
 * instances from it, so no state passes between tests. Skin and slot changes belong to the
 * instance, while the data supplies the setup pose and the skins. World positions and bounds are
 * read after UpdateWorldTransform.
 */
#include <gtest/gtest.h>

#include "SkeletonTestData.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/support/LogCapture.h"

using namespace skeleton_test;

namespace {
// Gives the name of what a slot shows, or "(none)" when it is empty. The slot itself must exist,
// since the result of FindSlot is dereferenced unchecked.
std::string Shown(const Skeleton& s, const std::string& slot) {
    const auto& a = s.FindSlot(slot)->attachment();
    return a ? a->name : "(none)";
}
} // namespace

TEST(SkeletonTest, SetupPoseShowsTheDefaultSkinsSetupAttachments) {
    auto t = MakeTestSkeleton();
    Skeleton s(t.data);
    EXPECT_EQ(s.skin(), nullptr);
    EXPECT_EQ(Shown(s, "body"), "body");
    EXPECT_EQ(Shown(s, "hat"), "hat");
    EXPECT_EQ(s.FindSlot("shoe"), nullptr);
    EXPECT_EQ(s.FindSlotIndex("hat"), 1);
}

TEST(SkeletonTest, WorldTransformsChainParentsAndTheSkeletonPlacement) {
    auto t = MakeTestSkeleton();
    Skeleton s(t.data);
    s.x = 100;
    s.scaleX = 2;
    // The placement set above reaches the bones in this call, so it has to come before the reads.
    s.UpdateWorldTransform();
    const Bone& arm = *s.FindBone("arm");
    // The arm sits 10 right of the root: 100 + 2 * 10 = 120.
    EXPECT_NEAR(arm.worldX, 120, 1e-4);
    EXPECT_NEAR(arm.worldY, 0, 1e-4);
    EXPECT_NEAR(arm.worldRotationX(), 90, 1e-3);
    // A point one unit along the arm's own x lands one unit up (the arm is turned a quarter).
    EXPECT_NEAR(arm.a * 1 + arm.worldX, 120, 1e-4);
    // The doubled scale stretches world x only. The arm's own x axis points up, so its length
    // stays 1.
    EXPECT_NEAR(arm.c * 1 + arm.worldY, 1, 1e-4);
}

// Where a key is found: the current skin first, then the default skin, else nowhere.
TEST(SkeletonTest, AttachmentLookupGoesThroughTheCurrentSkinThenTheDefault) {
    auto t = MakeTestSkeleton();
    struct Case {
        const char* skin;
        int slot;
        const char* key;
        const char* found;
    } cases[] = {
        {"", 0, "body", "body"},          {"", 1, "hat", "hat"},          {"red", 1, "hat", "hat-red"},
        {"red", 0, "body", "body"},       {"blue", 0, "body", "body-blue"}, {"blue", 1, "hat", "hat"},
        {"red", 1, "nothing", "(none)"},  {"red", 9, "hat", "(none)"},      {"", 1, "", "(none)"},
    };
    for (const auto& c : cases) {
        // A fresh skeleton per case keeps one case's skin out of the next; an empty skin name
        // leaves the current skin null.
        Skeleton s(t.data);
        if (*c.skin) {
            ASSERT_TRUE(s.SetSkin(c.skin));
        }
        auto a = s.GetAttachment(c.slot, c.key);
        EXPECT_EQ(a ? a->name : "(none)", c.found) << c.skin << " " << c.slot << " " << c.key;
    }
}

TEST(SkeletonTest, SetSkinSwapsShownAttachmentsOfTheOldSkinUnderTheSameKey) {
    auto t = MakeTestSkeleton();
    Skeleton s(t.data);
    s.SetSkin(t.data->FindSkin("red"));
    EXPECT_EQ(Shown(s, "hat"), "hat-red");
    s.SetSkin(t.data->FindSkin("blue"));
    // Red has no body, so the slot still showed the default one; blue's entry under the same key
    // replaces it.
    EXPECT_EQ(Shown(s, "body"), "body-blue");
    EXPECT_EQ(Shown(s, "hat"), "hat-red"); // blue has no hat: the slot keeps what it shows
    // The setup key "hat" is looked up again: blue lacks it, so the default skin answers.
    s.SetSlotsToSetupPose();
    EXPECT_EQ(Shown(s, "hat"), "hat");
}

TEST(SkeletonTest, MissingNamesWarnAndChangeNothing) {
    auto t = MakeTestSkeleton();
    Skeleton s(t.data);
    test_support::LogCapture log;
    EXPECT_FALSE(s.SetSkin("green"));
    EXPECT_EQ(s.skin(), nullptr);
    EXPECT_FALSE(s.SetAttachment("shoe", "hat"));
    EXPECT_FALSE(s.SetAttachment("hat", "no-such-key"));
    EXPECT_EQ(Shown(s, "hat"), "hat");
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Skin not found: green"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Slot not found: shoe"));
    // An empty key is a valid request to clear the slot, unlike an unknown key, which is refused.
    EXPECT_TRUE(s.SetAttachment("hat", ""));
    EXPECT_EQ(Shown(s, "hat"), "(none)");
}

TEST(SkeletonTest, TwoInstancesOfOneDataKeepTheirOwnSkinsAndLeaveTheDataAlone) {
    auto t = MakeTestSkeleton();
    // Plain auto copies the entries, so the later comparison is against a snapshot and not against
    // the live skin.
    const auto defaultEntries = t.data->defaultSkin()->entries();
    const auto redEntries = t.data->FindSkin("red")->entries();
    Skeleton one(t.data), two(t.data);
    one.SetSkin("red");
    two.SetSkin("blue");
    two.SetAttachment("hat", "");
    EXPECT_EQ(Shown(one, "hat"), "hat-red");
    EXPECT_EQ(Shown(one, "body"), "body");
    EXPECT_EQ(Shown(two, "hat"), "(none)");
    EXPECT_EQ(Shown(two, "body"), "body-blue");
    EXPECT_EQ(t.data->defaultSkin()->entries(), defaultEntries);
    EXPECT_EQ(t.data->FindSkin("red")->entries(), redEntries);
    EXPECT_EQ(t.data->slots[1].attachmentName, "hat");
    // An instance made after the changes must still start from the untouched setup pose.
    Skeleton three(t.data);
    EXPECT_EQ(Shown(three, "hat"), "hat");
    EXPECT_EQ(three.skin(), nullptr);
}

TEST(SkeletonTest, BoundsCoverTheWorldCornersOfEveryAttachment) {
    auto t = MakeTestSkeleton();
    Skeleton s(t.data);
    s.UpdateWorldTransform();
    float x0, y0, x1, y1;
    ASSERT_TRUE(s.GetBounds(x0, y0, x1, y1));
    // Body 4 x 4 around the origin, hat 2 x 2 around (10, 0).
    EXPECT_NEAR(x0, -2, 1e-4);
    EXPECT_NEAR(y0, -2, 1e-4);
    // The hat reaches 10 + 1 = 11 to the right, but only from -1 to 1 in y, so the body sets the
    // other three sides.
    EXPECT_NEAR(x1, 11, 1e-4);
    EXPECT_NEAR(y1, 2, 1e-4);
    s.SetAttachment("body", "");
    s.SetAttachment("hat", "");
    EXPECT_FALSE(s.GetBounds(x0, y0, x1, y1));
}
