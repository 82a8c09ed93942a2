/*
 * Launches sub-game packages one simulated frame at a time and checks when a launch copies the
 * shipped package over the live one. A test builds packages into the shipped or live folder, sets
 * the saved preferences, starts the manager and steps until it reports an end, then compares
 * files, preferences, version and log text. The manager and the preferences are reached through
 * static calls, so the tests depend on replacing folders or runtime between runs. Preferences and
 * live files have to be in place before the launch starts, because they decide whether it
 * installs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/config/SettingReader.h"
#include "engine/assets/AssetBundle.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/layout/Common.h"
#include "packages/layout/FileHelper.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "packages/records/ResourcesManifest.h"
#include "tests/packages/PackageTestFolders.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using package_test::BundleSpec;
using package_test::PackageTestFolders;
using test_support::WriteFile;

// Holds 0 while an install is pending or was cut short and 1 once it has ended. The part before
// the first underscore is the package name, as the "nothing" launch below shows.
const char* FLAG = "game_CopyAllInitialFiles_IsFinished";
// Stores the app version, such as "1.0.0", and not the package version, such as 9.
const char* VERSION_KEY = "Copied_Version_game";

// Both bundles get the same content string, so a package built with "installed" can be told from
// one built with "shipped 9" by its bundle files.
std::vector<BundleSpec> GameBundles(const std::string& content) {
    return {{"game/ui", {"Assets/Game/UI/a.prefab"}, content},
            {"game/lua", {"Assets/Game/Lua/m.lua.txt"}, content}};
}

// Lists a dependency owned by the main app in a built package's manifest, with its file beside the others.
void AddMainAppDependency(const fs::path& packageFolder) {
    std::string file = (packageFolder / "ResourcesManifest.cfg").string();
    auto raw = ResourcesManifestRawData::Load(file);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(raw);
    ResourcesManifestRawData::BundleEntry entry;
    entry.AssetBundleName = "mainapp/shared";
    raw->AssetBundles.Add(entry.AssetBundleName, entry);
    ASSERT_TRUE(raw->Save(file));
    // With a real file at the source, its absence from the live folder later proves that the
    // install skipped it, not that there was nothing to copy.
    WriteFile(packageFolder / "mainapp" / "shared", "bundle of the main app");
}

class ManagerTest : public ::testing::Test {
protected:
    // Launches the sub-game manager and steps until it is ready or failed.
    bool LaunchGame(const std::string& name = "game") {
        SubGameBundleManager::Relaunch(name);
        return StepUntilLaunched<SubGameBundleManager>();
    }
    template <class M>
    bool StepUntilLaunched(int maxFrames = 600) {
        // The end is tested before each step, so a finished manager uses no frame. The limit of
        // 600 frames at 1/60 s is 10 simulated seconds. A failed launch also counts as ended, so
        // callers must check IsReady as well.
        for (int i = 0; i < maxFrames && !M::WaitForLaunch(); ++i) F().Runtime().Step(1.0f / 60);
        return M::WaitForLaunch();
    }
    // Relies on the exact log text, including its two spaces, and searches everything logged since
    // the fixture was created.
    bool Installed() const {
        for (const auto& t : log.Texts())
            if (t == "game  Start => CopyAllInitialFiles") return true;
        return false;
    }
    // Bundle names already begin with their own folder, so "game/ui" lies at game/ui inside the
    // package folder.
    fs::path LiveBundle(const std::string& bundle) const { return F().LivePackage("game") / bundle; }
    fs::path ShippedBundle(const std::string& bundle) const { return F().ShippedPackage("game") / bundle; }
    void InstallLive(uint32_t version, const std::string& content) {
        // Building straight into the live folder gives an installed version without running the
        // manager, so no preference is written here.
        ASSERT_TRUE(F().Build("game", version, GameBundles(content), F().LivePackage("game")).ok);
        AddMainAppDependency(F().LivePackage("game"));
        // No manifest lists this file. It works as a marker that disappears only when an install
        // empties the bundle folder.
        WriteFile(LiveBundle("game/stale.bin"), "old");
    }

    std::unique_ptr<PackageTestFolders> m_folders = std::make_unique<PackageTestFolders>();
    PackageTestFolders& F() const { return *m_folders; }
    void Fresh() {
        // The old folders are destroyed before the new ones are created. Assigning directly would
        // construct the second set while the first still existed.
        m_folders.reset();
        m_folders = std::make_unique<PackageTestFolders>();
    }
    test_support::LogCapture log;
};

// One row of starting conditions and expected results. The shipped package is version 9 and the
// app version is "1.0.0" in every row.
struct InstallCase {
    const char* name;
    int installed;       // version already installed, 0 for none
    int flag;            // the finished flag, -1 for never written
    const char* storedVersion; // "Copied_Version_game", null for never written
    const char* settings;
    bool expectInstall;
    // Kept apart from expectInstall because a realtime hot fix installs the manifest and empties
    // the bundle folder, yet copies no bundles.
    bool expectBundlesCopied;
};

TEST_F(ManagerTest, InstallRules) {
    // Installed 7 is below shipped 9 and installs; 9 and 11 do not, unless the flag is 0. A flag
    // that was never written counts as finished. For a single-game app a stored "0.9.0" against
    // the running "1.0.0" forces the install, even though that takes the package from 11 back to
    // 9.
    const InstallCase cases[] = {
        {"missing", 0, -1, nullptr, R"({"IsNeedHotFix": true})", true, true},
        {"older", 7, 1, "1.0.0", R"({"IsNeedHotFix": true})", true, true},
        {"unfinished", 9, 0, "1.0.0", R"({"IsNeedHotFix": true})", true, true},
        {"equal", 9, 1, "1.0.0", R"({"IsNeedHotFix": true})", false, false},
        {"equal, flag never written", 9, -1, nullptr, R"({"IsNeedHotFix": true})", false, false},
        {"newer installed", 11, 1, "1.0.0", R"({"IsNeedHotFix": true})", false, false},
        {"single-game app after an upgrade", 11, 1, "0.9.0", R"({"IsNeedHotFix": true, "isSingleGameApp": true})", true, true},
        {"single-game app, same version", 11, 1, "1.0.0", R"({"IsNeedHotFix": true, "isSingleGameApp": true})", false, false},
        {"realtime hot fix", 7, 1, "1.0.0", R"({"IsNeedHotFix": true, "IsRealtimeHotFix": true})", true, false},
    };
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // A capture per row keeps the install line of an earlier row from counting here, which is
        // why Installed(), reading the fixture's capture, is not used.
        test_support::LogCapture caseLog;
        F().NewRuntime(c.settings);
        ASSERT_TRUE(F().Build("game", 9, GameBundles("shipped 9")).ok);
        AddMainAppDependency(F().ShippedPackage("game"));
        if (c.installed) InstallLive(static_cast<uint32_t>(c.installed), "installed");
        // The values -1 and null leave the key absent, which is a different case from a stored 0
        // or an empty string.
        if (c.flag >= 0) PlayerPrefs::SetInt(FLAG, c.flag);
        if (c.storedVersion) PlayerPrefs::SetString(VERSION_KEY, c.storedVersion);

        ASSERT_TRUE(LaunchGame());
        EXPECT_TRUE(SubGameBundleManager::IsReady());
        EXPECT_EQ(SubGameBundleManager::ErrorCode(), emErrorCode::None);
        bool installed = false;
        for (const auto& t : caseLog.Texts())
            if (t == "game  Start => CopyAllInitialFiles") installed = true;
        EXPECT_EQ(installed, c.expectInstall);
        // An install ends at the shipped version, otherwise the installed one stays: "older" goes
        // from 7 to 9, while "newer installed" remains at 11.
        uint32_t expectedVersion = c.expectInstall || !c.installed ? 9u : static_cast<uint32_t>(c.installed);
        EXPECT_EQ(SubGameBundleManager::Version(), expectedVersion);
        // With 1 as the default, a launch that skips the install may leave the key unwritten, but
        // a leftover 0 fails.
        EXPECT_EQ(PlayerPrefs::GetInt(FLAG, 1), 1);
        if (c.expectInstall) {
            EXPECT_EQ(PlayerPrefs::GetString(VERSION_KEY), "1.0.0");
            EXPECT_EQ(F().Read(F().LivePackage("game") / "ResourcesManifest.cfg"),
                      F().Read(F().ShippedPackage("game") / "ResourcesManifest.cfg"));
            EXPECT_FALSE(fs::exists(LiveBundle("game/stale.bin"))); // the bundle folder was emptied
            EXPECT_TRUE(fs::exists(F().LivePackage("game") / "AssetBundle")); // the package folder was not
        }
        // The bundle exists if it was copied or if the old install was left alone. For "realtime
        // hot fix" both are false: the folder was emptied and not refilled.
        EXPECT_EQ(fs::exists(LiveBundle("game/ui")), c.expectBundlesCopied || (c.installed && !c.expectInstall));
        if (c.expectBundlesCopied) {
            // The launch serves the records of the files it installed.
            for (const char* b : {"game/ui", "game/lua"})
                EXPECT_EQ(SubGameBundleManager::Fields().ResourcesManifest->GetBundleCrc(b),
                          FileHelper::GetFileCrc(LiveBundle(b).string())) << b;
        }
        // A dependency owned by the main app is never copied into the sub-game's folder.
        if (c.expectInstall && !c.installed) {
            // Limited to rows with nothing installed, since InstallLive itself puts a mainapp
            // folder into the live package.
            EXPECT_FALSE(fs::exists(F().LivePackage("game") / "mainapp"));
        }
        if (std::string(c.name).rfind("single-game", 0) == 0 && c.expectInstall) {
            EXPECT_TRUE(SettingReader::Asset()->IsNeedHotFix);
        }
    }
}

TEST_F(ManagerTest, InstallWithTheHotFixSwitchOffTouchesNoBundleFolder) {
    F().NewRuntime(R"({"IsNeedHotFix": false})");
    ASSERT_TRUE(F().Build("game", 9, GameBundles("shipped")).ok);
    // Starting from 0 means the 1 checked below must have been written by this launch.
    PlayerPrefs::SetInt(FLAG, 0);
    ASSERT_TRUE(LaunchGame());
    EXPECT_TRUE(SubGameBundleManager::IsReady());
    EXPECT_TRUE(Installed());
    EXPECT_EQ(PlayerPrefs::GetInt(FLAG, 0), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(VERSION_KEY));
    // The install runs and is marked finished, yet it creates no live folder and records no app
    // version, and the manager still becomes ready.
    EXPECT_FALSE(fs::exists(F().LivePackage("game")));
    EXPECT_TRUE(fs::exists(ShippedBundle("game/ui")));
}

TEST_F(ManagerTest, TheShippedManifestIsNeverReadThroughTheStagingPath) {
    ASSERT_TRUE(F().Build("game", 9, GameBundles("shipped")).ok);
    InstallLive(11, "updated");
    // A failed update left its newer manifest in the staging folder.
    fs::path staged = fs::path(Common::GetCacheFileFullName("ResourcesManifest.cfg", "game"));
    // Version 50 is above both 9 and 11. Were this file taken for the shipped manifest, 50 against
    // 11 would start an install.
    WriteFile(staged, R"({"Version": 50, "AssetBundles": {}})");
    ASSERT_TRUE(LaunchGame());
    EXPECT_FALSE(Installed());
    EXPECT_EQ(SubGameBundleManager::Version(), 11u);
    EXPECT_EQ(F().Read(staged), R"({"Version": 50, "AssetBundles": {}})");
}

TEST_F(ManagerTest, BundlesOutsideAFolderAndSharedFoldersKeepWhatTheInstallCopies) {
    // Bundles a and b share a folder and c lies below it, so emptying a folder before each copy
    // would delete bundles copied earlier. The last bundle has no folder of its own, so emptying
    // its parent would wipe the package folder, manifest included.
    ASSERT_TRUE(F().Build("game", 9, {{"game/ui/a", {"Assets/Game/A/a.prefab"}, "a"},
                                      {"game/ui/b", {"Assets/Game/B/b.prefab"}, "b"},
                                      {"game/ui/deep/c", {"Assets/Game/C/c.prefab"}, "c"},
                                      {"gametop", {"Assets/Game/T/t.prefab"}, "t"}}).ok);
    ASSERT_TRUE(LaunchGame());
    for (const char* b : {"game/ui/a", "game/ui/b", "game/ui/deep/c", "gametop"})
        EXPECT_EQ(F().Read(LiveBundle(b)), F().Read(ShippedBundle(b))) << b;
    EXPECT_TRUE(fs::exists(F().LivePackage("game") / "ResourcesManifest.cfg"));
    EXPECT_TRUE(SubGameBundleManager::IsReady());
}

TEST_F(ManagerTest, AnInstallInterruptedAtAnyFrameIsRedoneByTheNextRun) {
    // Each round stops the launch one frame later than the round before, starting with a launch
    // that was never stepped.
    for (int frames = 0; frames < 8; ++frames) {
        SCOPED_TRACE(frames);
        Fresh();
        ASSERT_TRUE(F().Build("game", 9, GameBundles("shipped 9")).ok);
        // The live version equals the shipped one, so only the flag set to 0 below can cause the
        // install.
        InstallLive(9, "installed");
        PlayerPrefs::SetInt(FLAG, 0); // an earlier install did not end
        SubGameBundleManager::Relaunch("game");
        for (int i = 0; i < frames; ++i) F().Runtime().Step(1.0f / 60);
        // Has to be read before NewRuntime, because it describes the run that is about to be
        // replaced.
        bool endedEarly = SubGameBundleManager::WaitForLaunch();
        F().NewRuntime(); // the app is killed mid-install and started again on the same folders
        ASSERT_TRUE(LaunchGame());
        EXPECT_TRUE(SubGameBundleManager::IsReady());
        EXPECT_EQ(PlayerPrefs::GetInt(FLAG, 0), 1);
        for (const char* b : {"game/ui", "game/lua"})
            EXPECT_EQ(F().Read(LiveBundle(b)), F().Read(ShippedBundle(b))) << b;
        // Once the launch ends within the given frames, higher counts would interrupt nothing.
        if (endedEarly) break;
    }
}

TEST_F(ManagerTest, ARelaunchStopsARunningInstallAndTheNewLaunchRedoesIt) {
    ASSERT_TRUE(F().Build("game", 9, GameBundles("shipped")).ok);
    SubGameBundleManager::Relaunch("game");
    // A single frame is enough to start the install and too few to finish it, which the flag
    // confirms: the default is 1, so a 0 was really written.
    F().Runtime().Step(1.0f / 60);
    ASSERT_FALSE(SubGameBundleManager::WaitForLaunch());
    EXPECT_EQ(PlayerPrefs::GetInt(FLAG, 1), 0);
    EXPECT_TRUE(SubGameBundleManager::Relaunch("game")); // still launching: starts over
    ASSERT_TRUE(StepUntilLaunched<SubGameBundleManager>());
    EXPECT_TRUE(SubGameBundleManager::IsReady());
    EXPECT_EQ(PlayerPrefs::GetInt(FLAG, 0), 1);
}

TEST_F(ManagerTest, LaunchFailures) {
    // The package was never built. LaunchGame still returns true, because failure is an end too.
    ASSERT_TRUE(LaunchGame("nothing"));
    EXPECT_FALSE(SubGameBundleManager::IsReady());
    EXPECT_EQ(SubGameBundleManager::ErrorCode(), emErrorCode::LoadMainManifestFailed);
    // Pins the number as well as the name, so reordering the enum is noticed.
    EXPECT_EQ(static_cast<int>(SubGameBundleManager::ErrorCode()), 101);
    EXPECT_TRUE(log.HasError("No file exist: " + Common::GetFileFullName("AssetBundle", "nothing")));
    auto warnings = log.Warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "nothing  Can't load ResourcesManifest file!"), warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "[BundleError] - LoadMainManifestFailed\nnothing Can't load MainManifest file!"),
              warnings.end());
    EXPECT_TRUE(log.HasError("nothing  bundle manager Launch Fail!"));
    // The flag stays at 0 after a failed launch, so the install is not recorded as finished.
    EXPECT_EQ(PlayerPrefs::GetInt("nothing_CopyAllInitialFiles_IsFinished", 1), 0);

    ASSERT_TRUE(F().Build("broken", 2, {{"broken/ui", {"Assets/B/a.prefab"}}}).ok);
    // The main manifest is left in place, so the launch gets past error 101 and fails at the next
    // load with 102.
    fs::remove(F().ShippedPackage("broken") / "ResourcesManifest.cfg");
    ASSERT_TRUE(LaunchGame("broken"));
    EXPECT_FALSE(SubGameBundleManager::IsReady());
    EXPECT_EQ(static_cast<int>(SubGameBundleManager::ErrorCode()), 102);
    // The earlier list is a snapshot and has to be taken again to see the new launch's warnings.
    warnings = log.Warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "[BundleError] - LoadResourcesManiFestFailed\nbroken Can't load ResourcesInfo file!"),
              warnings.end());
    // A failed manager launches again for the same name.
    EXPECT_TRUE(SubGameBundleManager::Relaunch("broken"));
}

TEST_F(ManagerTest, ErrorForms) {
    PackageManagerState state;
    test_support::LogCapture capture;
    // With an empty detail the log text is the error name alone; a detail would follow on a second
    // line, as in LaunchFailures.
    PackageLaunch::Error(state, emErrorCode::DownloadFailed, "");
    EXPECT_EQ(state.ErrorCode, emErrorCode::DownloadFailed);
    std::string seen;
    PackageLaunch::Error("bad load", [&](const std::runtime_error& e) { seen = e.what(); }, true);
    // A null handler is accepted here, and "quiet" must not appear in the log.
    PackageLaunch::Error("quiet", nullptr, false);
    EXPECT_EQ(seen, "bad load");
    // Comparing the whole list also proves that nothing else was logged.
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"[BundleError] - DownloadFailed", "bad load"}));
    EXPECT_STREQ(emErrorCodeName(emErrorCode::LoadNewResourcesManiFestFailed), "LoadNewResourcesManiFestFailed");
    EXPECT_EQ(static_cast<int>(emErrorCode::InvalidPackageName), 2001);
}

} // namespace
