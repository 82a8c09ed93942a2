/*
 * Runs the main app manager and the sub-game manager side by side over three small packages, and
 * covers the saved game state and the script bindings that reach the same managers. Tests start a
 * launch, step frames until it ends, then look at the static fields, the engine's list of loaded
 * bundles, the files and the preferences. A new runtime on the same folders plays an app restart,
 * so whatever is expected afterwards must have come from disk or preferences.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetBundle.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/PackageBindings.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/layout/Common.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/support/ScriptClassTest.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using package_test::PackageTestFolders;
using test_support::WriteFile;

class ManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The versions 3, 5 and 1 all differ, so Version() shows which package a manager has
        // launched.
        ASSERT_TRUE(folders.Build("mainapp", 3, {{"mainapp/ui", {"Assets/MainApp/UI/a.prefab"}}}).ok);
        ASSERT_TRUE(folders.Build("game", 5, {{"game/ui", {"Assets/Game/UI/a.prefab"}}}).ok);
        ASSERT_TRUE(folders.Build("other", 1, {{"other/ui", {"Assets/Other/UI/a.prefab"}}}).ok);
    }
    template <class M>
    bool Step(int maxFrames = 600) {
        // Ends on success, on failure or after 600 frames, so a true result says only that the
        // launch is over.
        for (int i = 0; i < maxFrames && !M::WaitForLaunch(); ++i) folders.Runtime().Step(1.0f / 60);
        return M::WaitForLaunch();
    }
    // Puts a loaded bundle into the sub-game manager's map, as a load would.
    std::shared_ptr<engine::AssetBundle> LoadIntoSubGameMap(const std::string& package, const std::string& bundle) {
        // Reads from the live folder, so the package must have been installed by a finished launch
        // first.
        auto loaded = engine::AssetBundle::LoadFromFile(folders.LivePackage(package) / bundle);
        EXPECT_TRUE(loaded);
        (*SubGameBundleManager::Fields().bundleDic)[bundle] = loaded;
        // The caller's pointer keeps the object alive after the manager lets it go, which allows
        // IsLoaded to be asked about it later.
        return loaded;
    }
    static bool IsLoaded(const std::shared_ptr<engine::AssetBundle>& bundle) {
        // Looks for the same object in the engine's own list. Holding a pointer to a bundle does
        // not make it count as loaded.
        for (const auto& b : engine::AssetBundle::GetAllLoadedAssetBundles())
            if (b == bundle) return true;
        return false;
    }

    PackageTestFolders folders;
    test_support::LogCapture log;
};

TEST_F(ManagersTest, TheMainAppManagerLaunchesWhenCreatedAndRelaunchesOnlyWhenIdle) {
    EXPECT_FALSE(BundleManager::WaitForLaunch());
    // The first call creates the manager and starts its launch; before it, WaitForLaunch reports
    // false.
    ASSERT_TRUE(BundleManager::Instance());
    EXPECT_EQ(BundleManager::GamePackName(), "mainapp");
    EXPECT_FALSE(BundleManager::Relaunch()); // still launching
    ASSERT_TRUE(Step<BundleManager>());
    EXPECT_TRUE(BundleManager::IsReady());
    EXPECT_EQ(BundleManager::Version(), 3u);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "mainapp SubGameBundleManager launch finish:mainapp"));
    (*BundleManager::Fields().bundleDic)["mainapp/ui"] = nullptr;
    // A null bundle serves as the marker placed in the map, since the count below looks only at
    // the key.
    EXPECT_TRUE(BundleManager::Relaunch());
    ASSERT_TRUE(Step<BundleManager>());
    EXPECT_TRUE(BundleManager::IsReady());
    EXPECT_EQ(BundleManager::Fields().bundleDic->count("mainapp/ui"), 1u); // the main app's map is kept
    // The two managers keep their own fields.
    EXPECT_EQ(SubGameBundleManager::GamePackName(), "");
    // The main app being ready must not make the sub-game manager look ready.
    EXPECT_FALSE(SubGameBundleManager::IsReady());
}

TEST_F(ManagersTest, SubGameRelaunchTable) {
    ASSERT_TRUE(SubGameBundleManager::Relaunch("game"));
    ASSERT_TRUE(Step<SubGameBundleManager>());
    auto bundle = LoadIntoSubGameMap("game", "game/ui");
    ASSERT_TRUE(IsLoaded(bundle));

    // A refused relaunch changes nothing: the manager stays ready and the bundle stays loaded.
    EXPECT_FALSE(SubGameBundleManager::Relaunch("game")); // ready for exactly this name
    EXPECT_TRUE(SubGameBundleManager::IsReady());
    EXPECT_TRUE(IsLoaded(bundle));

    // The ready check compares the name as given, while the stored name is lower-cased. "Game"
    // therefore misses the match with "game", unloads the bundles and launches the same package
    // again.
    EXPECT_TRUE(SubGameBundleManager::Relaunch("Game")); // other letter case: launches again
    EXPECT_FALSE(IsLoaded(bundle));
    EXPECT_TRUE(SubGameBundleManager::Fields().bundleDic->empty());
    EXPECT_EQ(SubGameBundleManager::GamePackName(), "game");
    ASSERT_TRUE(Step<SubGameBundleManager>());
    EXPECT_TRUE(SubGameBundleManager::IsReady());

    // The relaunch emptied the map and unloaded the first bundle, so another one is needed for the
    // next switch.
    bundle = LoadIntoSubGameMap("game", "game/ui");
    auto asset = bundle->LoadAsset(bundle->GetAllAssetNames().front());
    EXPECT_TRUE(SubGameBundleManager::Relaunch("other"));
    EXPECT_FALSE(IsLoaded(bundle));
    EXPECT_TRUE(asset); // loaded assets are kept
    EXPECT_FALSE(SubGameBundleManager::WaitForLaunch()); // installing "other"
    // Differs from the main app manager, which refuses a relaunch while it is launching.
    EXPECT_TRUE(SubGameBundleManager::Relaunch("other")); // while launching: starts over
    ASSERT_TRUE(Step<SubGameBundleManager>());
    EXPECT_EQ(SubGameBundleManager::Version(), 1u);
    // The bundle name "other/ui" includes its folder, hence "other" twice in the path.
    EXPECT_TRUE(fs::exists(folders.LivePackage("other") / "other" / "ui"));
}

TEST_F(ManagersTest, TheClearRunsOncePerAppVersionAndRefusesNamesOutsideTheCache) {
    folders.NewRuntime(R"({"IsNeedHotFix": true, "IsClearCache": true})");
    // All files and state entries are prepared before Instance(), because creating the main app
    // manager performs the clear.
    WriteFile(folders.LivePackage("game") / "ResourcesManifest.cfg", "{}");
    WriteFile(folders.Cache() / "g1" / "icon" / "i.png", "x");
    WriteFile(folders.Root() / "outside" / "keep.txt", "x");
    LocalGameStateInfo& info = LocalGameStateInfo::Instance();
    info.mLocalGameStateInfo["g1"].gameName = "g1";
    // Joined to the cache path, this name climbs out of the cache and ".." names its parent. Both
    // must be skipped while the ordinary "g1" is deleted.
    info.mLocalGameStateInfo["../outside"].gameName = "../outside";
    info.mLocalGameStateInfo[".."].gameName = "..";

    ASSERT_TRUE(BundleManager::Instance());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "Delete cached bundle: True"));
    // Checked without stepping a frame: the clear is complete when Instance() returns. The package
    // goes although no state entry names it.
    EXPECT_FALSE(fs::exists(folders.LivePackage("game")));
    EXPECT_FALSE(fs::exists(folders.Cache() / "g1"));
    EXPECT_TRUE(fs::exists(folders.Root() / "outside" / "keep.txt"));
    EXPECT_TRUE(fs::exists(folders.Cache()));
    // The app version is part of the key, so each version has its own record of having been
    // cleared.
    EXPECT_EQ(PlayerPrefs::GetInt("IsCleared_1.0.0"), 1);
    ASSERT_TRUE(Step<BundleManager>());
    EXPECT_TRUE(BundleManager::IsReady()); // installed afresh

    // A later launch in the same version keeps the tree.
    WriteFile(folders.LivePackage("game") / "ResourcesManifest.cfg", "{}");
    // "IsCleared_1.0.0" is already 1 at this point, so the manifest just written has to survive
    // the launch.
    folders.NewRuntime();
    ASSERT_TRUE(BundleManager::Instance());
    ASSERT_TRUE(Step<BundleManager>());
    EXPECT_TRUE(fs::exists(folders.LivePackage("game") / "ResourcesManifest.cfg"));

    // A new app version clears again.
    folders.SetAppVersion("1.1.0");
    // No key exists yet for "1.1.0", so the record for "1.0.0" does not hold the clear back.
    folders.NewRuntime();
    ASSERT_TRUE(BundleManager::Instance());
    EXPECT_FALSE(fs::exists(folders.LivePackage("game")));
    EXPECT_EQ(PlayerPrefs::GetInt("IsCleared_1.1.0"), 1);
}

TEST_F(ManagersTest, LocalGameStateRoundTrip) {
    LocalGameStateInfo& info = LocalGameStateInfo::Instance();
    EXPECT_TRUE(info.GetGameList().empty());
    EXPECT_FALSE(info.GetGameStateInfo("x"));
    ASSERT_TRUE(info.Save());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "LocalGameStateInfo Save use "));
    // Pins the exact file text: empty maps are written as arrays and unset parts as null, in this
    // field order.
    EXPECT_EQ(PackageTestFolders::Read(folders.Persistent() / "localgamestateinfo.json"),
              R"({"mLocalGameStateInfo":[],"mLocalBannerInfoDic":[],"mLocalMainAppStateInfo":null,)"
              R"("MainResourcesManifest":null,"SugGameResourcesManifest":null,"ResAssetBundleInfo":null})");
    GameStateInfo& g = info.mLocalGameStateInfo["zgame"];
    g.gameName = "zgame";
    int raised = 0;
    // Only calls that pass the right name are counted.
    g.OnGameStateChangeCallback = [&](const std::string& name) { raised += name == "zgame"; };
    g.SetGameState(GameState::Latest);
    // Setting the same state again still raises the callback, so listeners are told of each set
    // and not only of changes.
    g.SetGameState(GameState::Latest);
    EXPECT_EQ(raised, 2);
    // Added after "zgame" on purpose: the list read back keeps insertion order, where a sorted one
    // would put "agame" first.
    info.mLocalGameStateInfo["agame"].gameName = "agame";
    info.mLocalBannerInfoDic["zgame"].filename = "b.png";
    ASSERT_TRUE(info.Save());

    folders.NewRuntime();
    // Fetched again for the new runtime, so the values checked below come from the saved file.
    LocalGameStateInfo& back = LocalGameStateInfo::Instance();
    EXPECT_EQ(back.GetGameList(), (std::vector<std::string>{"zgame", "agame"}));
    ASSERT_TRUE(back.GetGameStateInfo("zgame"));
    EXPECT_EQ(back.GetGameStateInfo("zgame")->GetGameState(), GameState::Latest);
    ASSERT_TRUE(back.GetBannerInfo("zgame"));
    EXPECT_EQ(back.GetBannerInfo("zgame")->filename, "b.png");
    EXPECT_EQ(back.GetGameStateInfo("zgame")->adPic.size(), 0u);

    // A broken file gives an empty state; an object keyed by name also reads.
    WriteFile(folders.Persistent() / "localgamestateinfo.json", "{broken");
    // Without a new runtime the state already in memory would be returned and the changed file
    // would not be read.
    folders.NewRuntime();
    EXPECT_TRUE(LocalGameStateInfo::Instance().GetGameList().empty());
    WriteFile(folders.Persistent() / "localgamestateinfo.json",
              R"({"mLocalGameStateInfo": {"k": {"gameName": "k", "gameState": 1, "adPic": [{"filename": "p"}]}}})");
    folders.NewRuntime();
    ASSERT_TRUE(LocalGameStateInfo::Instance().GetGameStateInfo("k"));
    // The number 1 in the file reads back as CanUpdate.
    EXPECT_EQ(LocalGameStateInfo::Instance().GetGameStateInfo("k")->gameState, GameState::CanUpdate);
    // The entry gives no type, so "image" is the default filled in on reading.
    EXPECT_EQ(LocalGameStateInfo::Instance().GetGameStateInfo("k")->adPic[0].type, "image");
}

TEST_F(ManagersTest, ScriptsRelaunchTheManagers) {
    scripttest::ScriptClassTest script(AddPackageClasses);
    // The script call and the C++ Step act on the same static manager, so a launch started by the
    // script is finished from here.
    script.Exec("assert(SubGameBundleManager.Relaunch('game') == true)");
    ASSERT_TRUE(Step<SubGameBundleManager>());
    script.Exec("assert(SubGameBundleManager.Relaunch('game') == false)\n"
                "SubGameBundleManager.Launch('Other')");
    // The lower-cased name is set as soon as Launch returns, before any frame has run.
    EXPECT_EQ(SubGameBundleManager::GamePackName(), "other");
    script.Exec("assert(BundleManager.Relaunch() == false)"); // created by the call, launching now
    ASSERT_TRUE(Step<BundleManager>());
    // The launch has ended by now, so the same call that was refused above is accepted.
    script.Exec("assert(BundleManager.Relaunch() == true)");
}

} // namespace
