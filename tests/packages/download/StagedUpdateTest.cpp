/*
 * Checks how a downloaded package update is moved from its staging folder into the live one. A
 * commit mark lists the bundles to move and those to delete, and FinishPendingCommit works from
 * that mark, so an interrupted commit can be completed later. The tests break the work off at
 * different points, block a move or put refused names into the lists, then look at the files on
 * disk. The fixture's SetUp must have written both folders and the mark before any of this.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packages/download/StagedUpdate.h"
#include "packages/layout/Common.h"
#include "tests/packages/PackageTestFolders.h"

namespace {

namespace fs = std::filesystem;
using package_test::PackageTestFolders;
using test_support::WriteFile;

TEST(StagedUpdateTest, BundleNamesThatStayInsideTheFolder) {
    // The refused rows cover parent steps, a backslash, a leading slash, "." and empty parts
    // ("game//ui", "game/"), and the empty name. The last four are plain names, refused because
    // the package's own manifests and records use them.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"game/ui", true},      {"game/ui.bundle", true}, {"a", true},
        {"../evil", false},     {"game/../../x", false},  {"game\\ui", false},
        {"/etc/passwd", false}, {"game//ui", false},      {"game/./ui", false},
        {"", false},            {"game/", false},         {"AssetBundle", false},
        {"ResourcesManifest.cfg", false}, {"DownloadCache.cfg", false}, {"UpdateCommit.cfg", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StagedUpdate::IsSafeBundleName(c.name), c.safe) << c.name;
}

class StagedCommitTest : public ::testing::Test {
protected:
    // Builds version 1 live and version 2 staged so that each outcome occurs once: game/a is
    // replaced, game/b deleted, game/c added, and game/keep is in neither list and must survive.
    // One test calls this again for each round.
    void SetUp() override {
        dirs = StagedUpdate::ForPackage("Game");
        live = dirs.live;
        staging = dirs.staging;
        WriteFile(live / "game/a", "a1");
        WriteFile(live / "game/b", "b1");
        WriteFile(live / "game/keep", "k1");
        WriteFile(live / "AssetBundle", "main 1");
        WriteFile(live / "ResourcesManifest.cfg", "resources 1");
        WriteFile(staging / "game/a", "a2");
        WriteFile(staging / "game/c", "c2");
        WriteFile(staging / "AssetBundle", "main 2");
        WriteFile(staging / "ResourcesManifest.cfg", "resources 2");
        WriteFile(staging / "DownloadCache.cfg", "{}");
        // The first list is moved, the second deleted. The mark is written last, once everything
        // it names is staged.
        ASSERT_TRUE(StagedUpdate::WriteCommitMark(dirs, {{"game/a", "game/c"}, {"game/b"}}));
    }
    // The staging folder must be gone as a whole, including DownloadCache.cfg, which neither list
    // names.
    void ExpectCommitted() {
        EXPECT_EQ(PackageTestFolders::Read(live / "game/a"), "a2");
        EXPECT_EQ(PackageTestFolders::Read(live / "game/c"), "c2");
        EXPECT_EQ(PackageTestFolders::Read(live / "game/keep"), "k1");
        EXPECT_FALSE(fs::exists(live / "game/b"));
        EXPECT_EQ(PackageTestFolders::Read(live / "AssetBundle"), "main 2");
        EXPECT_EQ(PackageTestFolders::Read(live / "ResourcesManifest.cfg"), "resources 2");
        EXPECT_FALSE(fs::exists(staging));
    }

    PackageTestFolders folders;
    StagedUpdate::Folders dirs;
    fs::path live, staging;
};

// A run killed after any number of the commit's steps leaves a mark that the next run finishes.
TEST_F(StagedCommitTest, AKilledCommitIsFinishedFromItsMark) {
    // The manifests come after the bundles, so the live manifests never name a bundle that has not
    // been moved yet.
    const std::vector<std::function<void()>> steps{
        [&] { StagedUpdate::MoveBundle(dirs, "game/a"); },
        [&] { StagedUpdate::MoveBundle(dirs, "game/c"); },
        [&] { StagedUpdate::DeleteBundle(dirs, "game/b"); },
        [&] { StagedUpdate::MoveManifest(dirs, "ResourcesManifest.cfg"); },
        [&] { StagedUpdate::MoveManifest(dirs, "AssetBundle"); },
    };
    // Runs six rounds, from 0 to 5 steps done. In the last, every file is already in place and
    // only the mark and the staging folder are left to clear.
    for (std::size_t done = 0; done <= steps.size(); ++done) {
        SCOPED_TRACE(done);
        // SetUp only writes files and removes none, so without this a game/c left live by the
        // previous round would hide a move that failed.
        fs::remove_all(live);
        fs::remove_all(staging);
        SetUp();
        for (std::size_t i = 0; i < done; ++i) steps[i]();
        EXPECT_TRUE(StagedUpdate::HasCommitMark(dirs));
        // Must accept work already done: after two steps, game/a and game/c are no longer staged
        // although the mark still lists them.
        EXPECT_TRUE(StagedUpdate::FinishPendingCommit("Game"));
        ExpectCommitted();
        EXPECT_TRUE(StagedUpdate::FinishPendingCommit("Game")) << "nothing left to do";
    }
}

TEST_F(StagedCommitTest, AMoveThatFailsKeepsTheMarkAndTheOldManifests) {
    fs::remove(live / "game/c");
    // A folder with a file in it cannot be replaced by moving a file onto it, so the move of
    // game/c fails.
    WriteFile(live / "game/c/blocker", "a folder where the bundle goes");
    EXPECT_FALSE(StagedUpdate::FinishPendingCommit("Game"));
    EXPECT_TRUE(StagedUpdate::HasCommitMark(dirs));
    // Still the old manifest, because a failed bundle stops the commit before the manifests are
    // moved.
    EXPECT_EQ(PackageTestFolders::Read(live / "AssetBundle"), "main 1");
    fs::remove_all(live / "game/c");
    EXPECT_TRUE(StagedUpdate::FinishPendingCommit("Game"));
    ExpectCommitted();
}

// Moving a list stops at the first bundle that cannot move and names it: the ones before are live, the ones
// after still staged, so that the mark's next attempt finishes the rest.
TEST_F(StagedCommitTest, MovingSeveralBundlesStopsAtTheFirstThatFails) {
    // This bundle is not in the mark; it is passed to MoveBundles directly, and its live folder
    // game/d does not exist yet.
    WriteFile(staging / "game/d/e", "e2");
    fs::remove(live / "game/c");
    WriteFile(live / "game/c/blocker", "a folder where the bundle goes");
    std::string failed;
    EXPECT_FALSE(StagedUpdate::MoveBundles(dirs, {"game/a", "game/c", "game/d/e"}, &failed));
    EXPECT_EQ(failed, "game/c");
    EXPECT_EQ(PackageTestFolders::Read(live / "game/a"), "a2");
    EXPECT_FALSE(fs::exists(staging / "game/a"));
    EXPECT_EQ(PackageTestFolders::Read(staging / "game/c"), "c2");
    EXPECT_EQ(PackageTestFolders::Read(staging / "game/d/e"), "e2");

    fs::remove_all(live / "game/c");
    failed.clear();
    // The list is repeated in full: game/a, moved by the first call, counts as done, and the
    // refused "../../outside" is skipped without failing the call or being named in failed.
    EXPECT_TRUE(StagedUpdate::MoveBundles(dirs, {"game/a", "game/c", "game/d/e", "../../outside"}, &failed));
    EXPECT_EQ(failed, "");
    EXPECT_EQ(PackageTestFolders::Read(live / "game/a"), "a2");
    EXPECT_EQ(PackageTestFolders::Read(live / "game/c"), "c2");
    EXPECT_EQ(PackageTestFolders::Read(live / "game/d/e"), "e2");
}

TEST_F(StagedCommitTest, ARefusedNameInTheMarkIsNeverTouched) {
    WriteFile(folders.Persistent() / "outside", "stays");
    // Writes the mark again with a refused name in each list, so both the moving and the deleting
    // side are tried. Such names are passed over, and the rest of the commit still completes and
    // returns true.
    ASSERT_TRUE(StagedUpdate::WriteCommitMark(dirs, {{"game/a", "game/c", "../../../outside"}, {"game/b", "../../outside"}}));
    EXPECT_TRUE(StagedUpdate::FinishPendingCommit("Game"));
    ExpectCommitted();
    EXPECT_EQ(PackageTestFolders::Read(folders.Persistent() / "outside"), "stays");
}

} // namespace
