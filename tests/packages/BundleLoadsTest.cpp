/*
 * Builds small packages of real bundle files on disk, launches the main-app manager and the
 * sub-game manager on them, and checks lookups, loads, hash checks and relaunches. A package
 * exists as a shipped folder and a live folder; tests delete or overwrite files in one or both to
 * force a certain path. Tests that need ready managers call LaunchBoth first, which runs frames
 * until both have launched. The managers are reached through static calls, so their maps and flags
 * are shared state, and the captured log shows which step gave up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "packages/manager/BundleHashCheck.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "packages/records/ResourcesManifest.h"
#include "tests/packages/PackageTestFolders.h"

namespace {

namespace fs = std::filesystem;
using package_test::PackageTestFolders;
using test_support::WriteFile;

// The path serves twice: as the file's place below the source folder and as the asset's name in
// the bundle.
struct SourceFile {
    std::string path;
    std::string content;
};
struct BundleSource {
    // The constructor lets the package tables below be written as nested braces with the
    // dependencies and the embedded flag left out.
    BundleSource(std::string n, std::vector<SourceFile> f, std::vector<std::string> d = {}, bool e = false)
        : name(std::move(n)), files(std::move(f)), dependencies(std::move(d)), embedded(e) {}
    std::string name;
    std::vector<SourceFile> files; // files ending in ".scene" are stored as scenes
    std::vector<std::string> dependencies;
    bool embedded = false;
};
using AssetLists = std::map<std::string, std::vector<std::string>>;

// A null asset and one that is not text both give "none", because the cast of either is null.
std::string Text(const std::shared_ptr<engine::Object>& asset) {
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(asset);
    return text ? text->text() : "none";
}
// Keeps "no answer" apart from "an empty answer": the first gives "none", the second an empty
// string.
std::string Join(const std::optional<std::vector<std::string>>& names) {
    if (!names) return "none";
    std::string out;
    for (const auto& n : *names) out += (out.empty() ? "" : ",") + n;
    return out;
}
// A scene is a JSON array with one object named after the marker, so finding that object later
// proves that this very scene was loaded.
std::string Scene(const std::string& marker) { return R"([{"name": ")" + marker + R"("}])"; }

// Written in mixed case on purpose, while the manifests list asset paths in lower case; this shows
// which calls convert the path and which take it as passed.
const char* HERO = "Assets/Game/Game/UI/hero.txt";

class BundleLoadsTest : public ::testing::Test {
protected:
    // Three packages are built into their shipped folders before every test. "mainapp" and "game"
    // hold the chains of dependencies and "other" gives the relaunch test a second game.
    void SetUp() override {
        Build("mainapp", 3,
              {{"mainapp/common", {{"Assets/MainApp/Common/shared.txt", "main shared"}}},
               {"mainapp/ui", {{"Assets/MainApp/UI/panel.txt", "main panel"}, {"Assets/MainApp/UI/back.txt", "main back"}},
                {"mainapp/common"}},
               {"mainapp/scenes", {{"Assets/MainApp/Scenes/MainApp_Home.scene", Scene("HomeMarker")}}, {"mainapp/ui"}}});
        // "game/ui" depends on one bundle of its own package and one of the main app, so a single
        // load has to involve both managers. The "startup" list names two assets of the same
        // bundle and one that does not exist, to show that repeats are dropped and unknown assets
        // skipped.
        Build("game", 5,
              {{"game/ui", {{HERO, "hero"}, {"Assets/Game/Game/UI/icon.txt", "icon"}}, {"game/shared", "mainapp/common"}},
               {"game/shared", {{"Assets/Game/Game/Shared/data.txt", "data"}}},
               {"game/scenes",
                {{"Assets/Game/Game/Scenes/Level1.scene", Scene("LevelMarker")},
                 {"Assets/Game/Game/Scenes/Game001_TestScene.scene", Scene("Test1")}},
                {"game/ui"}},
               {"game/test2", {{"Assets/Game/Game/Scenes/Game002_TestScene.scene", Scene("Test2")}}},
               {"game/extra", {{"Assets/Game/Game/Extra/e.txt", "extra"}}, {}, true}},
              AssetLists{{"startup",
                {"assets/game/game/ui/icon.txt", "assets/game/game/shared/data.txt", "assets/game/game/ui/hero.txt",
                 "assets/game/game/nowhere.txt"}},
               {"empty", {"assets/game/game/nowhere.txt"}}});
        Build("other", 1, {{"other/ui", {{"Assets/Game/Other/UI/o.txt", "other"}}}});
    }

    // Writes the source files, describes the bundles and runs the real package builder. Without a
    // destination the result goes to the package's shipped folder; a given one keeps it away from
    // the files the managers read.
    void Build(const std::string& package, uint32_t version, const std::vector<BundleSource>& bundles,
               const AssetLists& lists = {}, fs::path dest = {}) {
        pack::PackageDescription description;
        description.package = package;
        description.version = version;
        if (!lists.empty()) description.packages = lists;
        // The running number gives each build its own source folder, so a second build of the same
        // package never mixes with the files of the first.
        fs::path src = folders.Root() / ("src " + package + " " + std::to_string(++m_builds));
        fs::create_directories(src);
        for (const auto& b : bundles) {
            pack::BundleDescription d;
            d.name = b.name;
            d.dependencies = b.dependencies;
            d.embedded = b.embedded;
            for (const auto& f : b.files) {
                WriteFile(src / f.path, f.content);
                d.sources.push_back(f.path);
            }
            description.bundles.push_back(d);
        }
        auto result = pack::PackageBuilder::Build(description, src, dest.empty() ? folders.ShippedPackage(package) : dest);
        ASSERT_TRUE(result.ok) << result.error;
    }

    // Runs frames until the manager reports that its launch is over, at most 600 of them or ten
    // simulated seconds. The check comes before each step, so a manager that is already done costs
    // no frame, and the final call tells success from running out of frames.
    template <class M>
    bool Step(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !M::WaitForLaunch(); ++i) folders.Runtime().Step(1.0f / 60);
        return M::WaitForLaunch();
    }
    // Brings the main app up first and then the sub-game, the order in which the managers depend
    // on each other. The assertions leave only this helper, so a failed launch does not stop the
    // calling test by itself.
    void LaunchBoth(const std::string& game = "game") {
        ASSERT_TRUE(BundleManager::Instance());
        ASSERT_TRUE(Step<BundleManager>());
        ASSERT_TRUE(BundleManager::IsReady());
        // The install copies the two configuration files only; the optional asset lists come with an update.
        std::error_code ec;
        // The asset lists have to be in the live folder before Relaunch, so that the launch below
        // finds them there.
        fs::create_directories(folders.LivePackage(game));
        fs::copy_file(folders.ShippedPackage(game) / "ResourcesPackage.cfg", folders.LivePackage(game) / "ResourcesPackage.cfg",
                      fs::copy_options::overwrite_existing, ec);
        SubGameBundleManager::Relaunch(game);
        ASSERT_TRUE(Step<SubGameBundleManager>());
        ASSERT_TRUE(SubGameBundleManager::IsReady());
    }
    // The map is tested for null first, because a manager may be asked before it has one.
    template <class M>
    static bool Cached(const std::string& bundle) {
        return M::bundleDic() && M::bundleDic()->count(bundle) == 1;
    }
    // Bundle names contain the package, so "game/ui" of package "game" lies two levels below the
    // common live folder, in "game/game/ui".
    fs::path Live(const std::string& package, const std::string& bundle) const {
        return folders.LivePackage(package) / bundle;
    }
    fs::path Shipped(const std::string& package, const std::string& bundle) const {
        return folders.ShippedPackage(package) / bundle;
    }
    // A well-formed bundle file of the same name with other content: only the hash check can tell.
    std::string ForeignBundleBytes(const std::string& name, const std::string& asset) {
        // The separate folder keeps the shipped package intact. The package name is taken from the
        // part before the slash, "game" for "game/shared", which gives the fake the same bundle
        // name as the real one.
        fs::path dest = folders.Root() / "foreign build";
        Build(name.substr(0, name.find('/')), 9, {{name, {{asset, "tampered"}}}}, {}, dest);
        return PackageTestFolders::Read(dest / name);
    }
    // Counts lines that contain the text anywhere, since many messages carry paths that differ
    // from run to run.
    int Count(engine::LogType type, const std::string& part) const {
        int n = 0;
        for (const auto& t : log.Texts(type))
            if (t.find(part) != std::string::npos) ++n;
        return n;
    }

    PackageTestFolders folders;
    test_support::LogCapture log;
    int m_builds = 0;
};

// Each query with its answer for the ready managers of "mainapp" and "game".
TEST_F(BundleLoadsTest, QueriesTable) {
    LaunchBoth();
    using Sub = SubGameBundleManager;
    using Main = BundleManager;
    // The query is stored as a function, so it runs inside the loop under its own label and not
    // while the table is being filled.
    struct Case {
        const char* label;
        std::function<std::string()> ask;
        std::string expected;
    };
    // Turns booleans into text, so that one column can hold the expected answer of every query.
    auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
    // For "startup" the icon gives game/ui, the data file game/shared, the hero repeats game/ui
    // and the unknown path gives nothing. Game002's bundle and then Game001's follow, which is the
    // whole answer for "empty". Note also the split over case: HasAsset accepts mixed case, while
    // FindAllBundleNameByAsset and IsAssetExist need the lower-case path.
    const std::vector<Case> cases = {
        {"bundles of an asset", [] { return Join(Sub::FindAllBundleNameByAsset("assets/game/game/ui/hero.txt")); }, "game/ui"},
        {"bundles of an asset are looked up as passed", [] { return Join(Sub::FindAllBundleNameByAsset(HERO)); }, "none"},
        {"bundles of an unknown asset", [] { return Join(Sub::FindAllBundleNameByAsset("assets/x.txt")); }, "none"},
        {"bundle of a scene", [] { return Sub::FindBundleNameByScene("Level1").value_or("none"); }, "game/scenes"},
        {"bundle of an unknown scene", [] { return Sub::FindBundleNameByScene("Nope").value_or("none"); }, "none"},
        {"scene exists", [&] { return yes(Sub::IsSceneExist("Game001_TestScene")); }, "true"},
        {"scene of the other manager", [&] { return yes(Sub::IsSceneExist("MainApp_Home")); }, "false"},
        {"main-app scene", [&] { return yes(Main::IsSceneExist("MainApp_Home")); }, "true"},
        // First bundle of each listed asset once, then the two test scenes' bundles in that order.
        {"bundles of a package", [] { return Join(Sub::FindAllBundleFilesNameByPackage("startup")); },
         "game/ui,game/shared,game/test2,game/scenes"},
        {"a package whose assets are not listed still has the test scenes",
         [] { return Join(Sub::FindAllBundleFilesNameByPackage("empty")); }, "game/test2,game/scenes"},
        {"bundles of an unknown package", [] { return Join(Sub::FindAllBundleFilesNameByPackage("nope")); }, "none"},
        {"the main app lists no packages", [] { return Join(Main::FindAllBundleFilesNameByPackage("startup")); }, "none"},
        {"has an asset, any case", [&] { return yes(Sub::HasAsset(HERO)); }, "true"},
        {"has no asset of the main app", [&] { return yes(Sub::HasAsset("Assets/MainApp/UI/back.txt")); }, "false"},
        {"main app has its asset", [&] { return yes(Main::HasAsset("Assets/MainApp/UI/back.txt")); }, "true"},
        {"fallback: only the main app holds it",
         [&] { return yes(Sub::ShouldFallbackFromMain("Assets/MainApp/UI/back.txt", "Assets/Game/Game/UI/back.txt")); },
         "true"},
        {"no fallback: the sub-game holds it",
         [&] { return yes(Sub::ShouldFallbackFromMain("Assets/MainApp/UI/back.txt", HERO)); }, "false"},
        {"no fallback: the main app lacks it",
         [&] { return yes(Main::ShouldFallbackFromMain("Assets/MainApp/UI/hero.txt", "Assets/Game/Game/UI/x.txt")); },
         "false"},
        {"exists: the main app's folder, also for the sub-game", [&] { return yes(Sub::IsExist("mainapp/ui")); }, "true"},
        {"exists: a sub-game bundle is not in that folder", [&] { return yes(Sub::IsExist("game/ui")); }, "false"},
        {"exists: empty name", [&] { return yes(Main::IsExist("")); }, "false"},
        {"asset exists", [&] { return yes(Main::IsAssetExist("assets/mainapp/ui/back.txt")); }, "true"},
        {"asset exists: path used as passed", [&] { return yes(Main::IsAssetExist("Assets/MainApp/UI/back.txt")); }, "false"},
        {"asset names of a bundle", [] { return Join(Sub::FindAllAssetNames("game/ui")); },
         "assets/game/game/ui/hero.txt,assets/game/game/ui/icon.txt"},
        {"asset names of another package's bundle", [] { return Join(Sub::FindAllAssetNames("mainapp/ui")); }, "none"},
        {"asset names through the main app", [] { return Join(Main::FindAllAssetNames("mainapp/common")); },
         "assets/mainapp/common/shared.txt"},
        {"embedded", [&] { return yes(Sub::CheckBundleIsEmbedded("game/extra")); }, "true"},
        {"not embedded", [&] { return yes(Sub::CheckBundleIsEmbedded("game/ui")); }, "false"},
        {"unknown bundle is not embedded", [&] { return yes(Sub::CheckBundleIsEmbedded("game/none")); }, "false"},
        {"live folder", [] { return Sub::ResRoot(); }, folders.LivePackage("game").string() + "/"},
        {"install flag key", [] { return Sub::IsCopiedAllInitialFilesKey(); }, "game_CopyAllInitialFiles_IsFinished"},
        {"copied version key", [] { return Main::CopiedVersionKey(); }, "Copied_Version_mainapp"},
        {"cache clear key", [] { return Main::IsCacheClearedKey(); }, "IsCleared_1.0.0"},
    };
    for (const auto& c : cases) {
        // The label is printed with any failure, as all cases share the one comparison line.
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.ask(), c.expected);
    }
}

TEST_F(BundleLoadsTest, NotReadyManagersAnswerNothingAndOnlyTheTwoLookupsSaySo) {
    using Sub = SubGameBundleManager;
    // Nothing has been launched here. These calls must return empty-handed without an error line,
    // which is checked before the two lookups that do report.
    EXPECT_FALSE(Sub::LoadAsset("", HERO));
    EXPECT_FALSE(Sub::LoadAssetAsync("", HERO));
    EXPECT_FALSE(Sub::HasAsset(HERO));
    EXPECT_FALSE(Sub::IsExist("mainapp/ui"));
    EXPECT_FALSE(Sub::IsAssetExist(HERO));
    EXPECT_FALSE(Sub::FindAllBundleFilesNameByPackage("startup"));
    EXPECT_FALSE(Sub::LoadSceneAsync("Level1", engine::LoadSceneMode::Single));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_FALSE(Sub::FindAllBundleNameByAsset("a.txt"));
    EXPECT_FALSE(Sub::FindBundleNameByScene("Level1"));
    EXPECT_FALSE(Sub::CheckIsSceneReady("Level1"));
    // Three lines from three calls: CheckIsSceneReady has to look up the scene's bundle first, so
    // it repeats the complaint of FindBundleNameByScene.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"SubGameBundleManager not ready, can not load a.txt",
                                                      "SubGameBundleManager is not ready",
                                                      "SubGameBundleManager is not ready"}));
    // Ready without a resources manifest.
    Sub::Fields().IsReady = true;
    // Cleared so that the exact list below holds only what the half-ready state reports.
    log.Clear();
    EXPECT_FALSE(Sub::FindAllBundleNameByAsset("a.txt"));
    EXPECT_FALSE(Sub::IsSceneExist("Level1"));
    EXPECT_FALSE(Sub::CheckBundleIsEmbedded("game/extra"));
    // Three calls but two lines, so one of the scene and embedded queries stays silent without a
    // manifest.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"ResourceManifest is null, can not load a.txt",
                                                      "SubGameBundleManager ResourcesManifest is null"}));
    // The flag was raised by hand and is put back, so the load checks below start from a manager
    // that is not ready.
    Sub::Fields().IsReady = false;
    // Without a main manifest nothing loads, and the dependency load says why.
    EXPECT_FALSE(Sub::LoadBundle("game/ui", "game"));
    // The second argument asks for errors to be logged, which is why the reason can be expected in
    // the log.
    EXPECT_FALSE(Sub::LoadBundleAndDependencies("game/ui", true));
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "Main manifest is null!"));
    // With an empty name the complaint is about the name, although the manifest is still absent as
    // well.
    EXPECT_FALSE(Sub::LoadBundleAndDependencies("", true));
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "bundlename is null!"));
}

TEST_F(BundleLoadsTest, EveryBundleIsAskedOfTheSubGameManagerFirst) {
    LaunchBoth();
    // A sub-game bundle depending on a sub-game bundle and on a main-app bundle.
    EXPECT_EQ(Text(SubGameBundleManager::LoadAsset("TextAsset", "ASSETS/Game/Game/UI/Hero.txt")), "hero");
    // One asset load puts its bundle and the dependencies into the maps, each under the manager
    // whose package it belongs to.
    EXPECT_TRUE(Cached<SubGameBundleManager>("game/ui"));
    EXPECT_TRUE(Cached<SubGameBundleManager>("game/shared"));
    EXPECT_FALSE(Cached<SubGameBundleManager>("mainapp/common")); // refused: not of the sub-game's package
    EXPECT_TRUE(Cached<BundleManager>("mainapp/common"));
    EXPECT_FALSE(Cached<BundleManager>("game/shared"));

    // The main-app manager's loads still ask the sub-game manager first, which refuses them.
    EXPECT_EQ(Text(BundleManager::LoadAsset<engine::TextAsset>("Assets/MainApp/UI/panel.txt")), "main panel");
    EXPECT_TRUE(Cached<BundleManager>("mainapp/ui"));
    // Still just game/ui and game/shared: being asked first does not put main-app bundles into the
    // sub-game's map.
    EXPECT_EQ(SubGameBundleManager::bundleDic()->size(), 2u);
    // "mainapp/scenes" must not be loaded yet, as the next step places a different bundle under
    // that name.
    EXPECT_FALSE(Cached<BundleManager>("mainapp/scenes"));

    // The sub-game manager answers first: an entry of its map wins over the main app's own bundle.
    auto stand_in = engine::AssetBundle::LoadFromFile(Shipped("other", "other/ui"));
    ASSERT_TRUE(stand_in);
    (*SubGameBundleManager::bundleDic())["mainapp/scenes"] = stand_in;
    EXPECT_EQ(BundleManager::LoadBundleAndDependencies("mainapp/scenes", true), stand_in);
    EXPECT_FALSE(Cached<BundleManager>("mainapp/scenes"));
    // Taken out again, or every later request for the scenes would be answered with the wrong
    // bundle.
    SubGameBundleManager::bundleDic()->erase("mainapp/scenes");

    // A second load of the same asset is served from the maps.
    fs::remove(Live("game", "game/ui"));
    // The live file is gone, yet the asset loads and the file does not come back, so neither a
    // read nor a copy took place.
    EXPECT_EQ(Text(SubGameBundleManager::LoadAsset("", HERO)), "hero");
    EXPECT_FALSE(fs::exists(Live("game", "game/ui")));
    // A bundle that holds no such asset answers none; no further bundle is tried.
    EXPECT_FALSE(SubGameBundleManager::LoadAsset("Texture2D", HERO));
    EXPECT_FALSE(SubGameBundleManager::LoadAsset("", "Assets/Game/Game/UI/none.txt"));

    // An asset listed by several bundles: the first bundle that loads answers, even when it lacks the asset.
    auto& table = SubGameBundleManager::Fields().ResourcesManifest->Data->AssetTable;
    // The names are stored in lower case, as the load converts the requested path before looking
    // it up. A bundle that cannot load is passed over, so "icon.txt" gets past game/missing to
    // game/ui. For "twice.txt" game/shared does load, and the search ends there without the asset.
    table["assets/game/game/twice.txt"] = {"game/missing", "game/shared", "game/ui"};
    table["assets/game/game/ui/icon.txt"] = {"game/missing", "game/ui"};
    EXPECT_EQ(Text(SubGameBundleManager::LoadAsset("", "Assets/Game/Game/UI/icon.txt")), "icon");
    EXPECT_FALSE(SubGameBundleManager::LoadAsset("", "Assets/Game/Game/twice.txt"));
}

TEST_F(BundleLoadsTest, AMissingDependencyEndsTheLoadAndLaterOnesAreNotTried) {
    LaunchBoth();
    // Both copies have to go, since a bundle missing only from the live folder would be fetched
    // again from the shipped one.
    for (const auto& f : {Live("game", "game/shared"), Shipped("game", "game/shared")}) fs::remove(f);
    EXPECT_FALSE(SubGameBundleManager::LoadAsset("", HERO));
    EXPECT_TRUE(log.HasLine(engine::LogType::Error, "game/ui's Dependencie Bundle can't find. Name is game/shared!"));
    // The bundle itself is present and intact, but it is not kept when one of its dependencies
    // fails.
    EXPECT_FALSE(Cached<SubGameBundleManager>("game/ui"));
    // Without the log flag the dependency is not named.
    log.Clear();
    // The result is the same failure; the flag only decides whether the missing dependency is
    // reported.
    EXPECT_FALSE(SubGameBundleManager::LoadBundleAndDependencies("game/ui", false));
    EXPECT_EQ(Count(engine::LogType::Error, "Dependencie"), 0);
}

TEST_F(BundleLoadsTest, TheMainAppLoadsBeforeAnySubGameStarts) {
    ASSERT_TRUE(BundleManager::Instance());
    ASSERT_TRUE(Step<BundleManager>());
    // The sub-game manager is made on first use, and launching the main app alone does not use it.
    EXPECT_FALSE(engine::SceneObject::FindObjectOfType<SubGameBundleManager>());
    // Loading the panel goes through its dependencies, and each bundle is asked of the sub-game
    // manager first, which brings that manager into being.
    EXPECT_EQ(Text(BundleManager::LoadAsset("", "Assets/MainApp/UI/panel.txt")), "main panel");
    // The dependency lookup made the sub-game manager, which serves nothing until it is launched.
    ASSERT_TRUE(engine::SceneObject::FindObjectOfType<SubGameBundleManager>());
    // No game has been chosen yet, so its package name is empty and no bundle can belong to it.
    EXPECT_EQ(SubGameBundleManager::GamePackName(), "");
    EXPECT_FALSE(SubGameBundleManager::Instance()->LoadBundle("game/ui"));
    EXPECT_TRUE(Cached<BundleManager>("mainapp/common"));
}

TEST_F(BundleLoadsTest, AMissingLiveBundleIsCopiedFromTheShippedFolderOnce) {
    LaunchBoth();
    fs::remove(Live("game", "game/shared"));
    // The game name is given in capitals and still matches, unlike the bundle name, which is
    // compared exactly at the end of this test.
    auto bundle = SubGameBundleManager::LoadBundle("game/shared", "GAME");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(fs::exists(Live("game", "game/shared")));
    // Loaded once, it stays in the map: no second copy.
    fs::remove(Live("game", "game/shared"));
    // The same pointer with no file on disk means that the map answered.
    EXPECT_EQ(SubGameBundleManager::LoadBundle("game/shared", "game"), bundle);
    EXPECT_FALSE(fs::exists(Live("game", "game/shared")));

    // Present in neither folder: none every time, one failed copy logged per attempt, nothing cached.
    fs::remove(Live("game", "game/extra"));
    fs::remove(Shipped("game", "game/extra"));
    // Asked twice to show that a failure is not remembered: each attempt tries the copy again and
    // logs its own line.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(SubGameBundleManager::LoadBundle("game/extra", "game"));
    EXPECT_EQ(Count(engine::LogType::Error, "Not exist: "), 2);
    EXPECT_FALSE(Cached<SubGameBundleManager>("game/extra"));

    // A bundle of another package is never served, and names may not leave the package folder.
    EXPECT_FALSE(SubGameBundleManager::LoadBundle("mainapp/ui", "game"));
    // This name starts with "game/" and so looks like one of the package's own, but its ".." parts
    // lead out of the folder and into the main app's.
    EXPECT_FALSE(SubGameBundleManager::LoadBundle("game/../../mainapp/mainapp/ui", "game"));
    // Names differing only in case are different entries.
    EXPECT_FALSE(SubGameBundleManager::LoadBundle("GAME/SHARED", "game"));
}

TEST_F(BundleLoadsTest, WithTheHotFixSwitchOffBundlesAreReadFromTheShippedFolder) {
    // The switch has to be in place before the managers launch, so the runtime is replaced first.
    folders.NewRuntime(R"({"IsNeedHotFix": false})");
    LaunchBoth();
    // With the whole live folder gone the asset can only come from the shipped files.
    fs::remove_all(folders.LivePackage("game"));
    EXPECT_EQ(Text(SubGameBundleManager::LoadAsset("", HERO)), "hero");
    EXPECT_EQ(SubGameBundleManager::bundleDic()->at("game/ui")->sourcePath(), Shipped("game", "game/ui"));
    // Reading in place must not bring the live folder back: no copy is made in this mode.
    EXPECT_FALSE(fs::exists(Live("game", "game/ui")));
}

TEST_F(BundleLoadsTest, ABundleThatDoesNotMatchItsHashIsRefusedOnEveryPath) {
    LaunchBoth();
    // The same bundle and asset names as the real file but different content, so neither the name
    // nor the format can give it away.
    const std::string foreign = ForeignBundleBytes("game/shared", "Assets/Game/Game/Shared/data.txt");
    ASSERT_FALSE(foreign.empty());
    ASSERT_TRUE(engine::AssetBundle::LoadFromMemory(foreign)) << "the engine alone would open it";
    // The trial load above left the foreign bundle open in the engine, so it is closed before the
    // managers are tested.
    for (auto& b : engine::AssetBundle::GetAllLoadedAssetBundles()) b->Unload(false);

    // The live file.
    WriteFile(Live("game", "game/shared"), foreign);
    EXPECT_FALSE(SubGameBundleManager::LoadBundle("game/shared", "game"));
    // Exactly one line, so the refusal comes from the hash check and is reported once per attempt.
    EXPECT_EQ(Count(engine::LogType::Error, "Bundle game/shared does not match its hash in the main manifest"), 1);
    EXPECT_FALSE(Cached<SubGameBundleManager>("game/shared"));
    // ... so the asset that depends on it does not load either.
    EXPECT_FALSE(SubGameBundleManager::LoadAsset("", HERO));

    // The blocking copy of a corrupt shipped file.
    fs::remove(Live("game", "game/shared"));
    // With the live file removed the load has to copy, and the copy now brings the wrong content
    // with it; the check must also cover a file that has just been copied.
    WriteFile(Shipped("game", "game/shared"), foreign);
    EXPECT_FALSE(SubGameBundleManager::LoadBundle("game/shared", "game"));

    // The asynchronous request.
    std::optional<BundleLoads::Bundle> delivered;
    // The optional separates two outcomes: empty means that the callback was never called, a null
    // bundle inside means that it was called with a refusal.
    ASSERT_TRUE(folders.RunRoutine(SubGameBundleManager::LoadBundleAsync(
        "game/shared", "game", [&](BundleLoads::Bundle b) { delivered = b; })));
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(*delivered);

    // Bytes that came through a web request.
    EXPECT_FALSE(SubGameBundleManager::CheckBundleBytes("game/shared", foreign, "http://host/game/shared"));
    // Bytes are checked under the bundle's name against the manifest; the address passed along
    // does not have to lead anywhere.
    EXPECT_TRUE(SubGameBundleManager::CheckBundleBytes("game/ui", PackageTestFolders::Read(Live("game", "game/ui")),
                                                       "http://host/game/ui"));
    // A bundle the manifest gives no hash has nothing to be checked against.
    EXPECT_TRUE(SubGameBundleManager::CheckBundleBytes("game/unlisted", "anything", "http://host/game/unlisted"));
}

// Follows one file through the kept verdicts of the hash check. A verdict holds while size and
// time stay the same, so code that replaces a file has to call Forget, or the old answer may
// stand.
TEST_F(BundleLoadsTest, EachFileIsHashedOncePerRunUntilItChanges) {
    LaunchBoth();
    const auto* manifest = SubGameBundleManager::Fields().MainManifest.get();
    const std::string path = Live("game", "game/shared").string();
    const std::string good = PackageTestFolders::Read(path);
    // The first check reads the file and keeps its verdict for the steps below.
    EXPECT_TRUE(BundleHashCheck::CheckFile(manifest, "game/shared", path));

    // Same size and time: the kept verdict answers without reading the file again.
    auto written = fs::last_write_time(path);
    std::string flipped = good;
    // An exclusive-or with a value other than zero always changes the byte, and the length stays
    // as it was.
    flipped.back() = static_cast<char>(flipped.back() ^ 0x5a);
    WriteFile(path, flipped);
    // Writing moved the time forward; putting the old one back makes the changed file look
    // untouched.
    fs::last_write_time(path, written);
    EXPECT_TRUE(BundleHashCheck::CheckFile(manifest, "game/shared", path));
    // Forgotten (the file was replaced), or changed in time: hashed again and refused.
    BundleHashCheck::Forget(path);
    // Nothing about the file changed since the last check; only the verdict was dropped, so the
    // content is read and found wrong.
    EXPECT_FALSE(BundleHashCheck::CheckFile(manifest, "game/shared", path));
    // No Forget is needed here, because the write gives the file a new time and that alone causes
    // another hash.
    WriteFile(path, good);
    EXPECT_TRUE(BundleHashCheck::CheckFile(manifest, "game/shared", path));
    // A missing file fails while a hash is expected.
    EXPECT_FALSE(BundleHashCheck::CheckFile(manifest, "game/ui", (folders.Root() / "none").string()));
}

TEST_F(BundleLoadsTest, ARelaunchForAnotherGameUnloadsThePreviousBundlesAndKeepsTheirAssets) {
    LaunchBoth();
    auto hero = SubGameBundleManager::LoadAsset("", HERO);
    ASSERT_EQ(Text(hero), "hero");
    // Held here so that the bundle can still be asked about its state after the map has let go of
    // it.
    auto heroBundle = SubGameBundleManager::bundleDic()->at("game/ui");

    // The old bundles go at once, within Relaunch itself; the checks below run before any further
    // frame.
    ASSERT_TRUE(SubGameBundleManager::Relaunch("other"));
    EXPECT_TRUE(SubGameBundleManager::bundleDic()->empty());
    EXPECT_FALSE(heroBundle->isLoaded());
    // Unloading closes the bundle but spares the assets already taken from it, so objects still in
    // use keep their content.
    EXPECT_TRUE(hero->Life()->alive);
    EXPECT_EQ(Text(hero), "hero");
    ASSERT_TRUE(Step<SubGameBundleManager>());

    EXPECT_FALSE(SubGameBundleManager::LoadAsset("", HERO)); // not of the package served now
    EXPECT_EQ(Text(SubGameBundleManager::LoadAsset("", "Assets/Game/Other/UI/o.txt")), "other");
    EXPECT_TRUE(Cached<BundleManager>("mainapp/common")); // the main app's map is never emptied

    // Back to the first game: its bundles load again from the files.
    ASSERT_TRUE(SubGameBundleManager::Relaunch("game"));
    // The launch has to finish again, since a relaunch leaves the manager not ready until its
    // frames have run.
    ASSERT_TRUE(Step<SubGameBundleManager>());
    EXPECT_EQ(Text(SubGameBundleManager::LoadAsset("", HERO)), "hero");
}

TEST_F(BundleLoadsTest, SceneReadinessAndLoadsIncludingMainAppScenes) {
    LaunchBoth();
    // Asking whether a scene is ready also loads its bundle and the dependencies, as the two map
    // checks below show.
    EXPECT_TRUE(SubGameBundleManager::CheckIsSceneReady("Level1"));
    EXPECT_TRUE(Cached<SubGameBundleManager>("game/scenes"));
    EXPECT_TRUE(Cached<SubGameBundleManager>("game/ui")); // with its dependencies
    EXPECT_FALSE(SubGameBundleManager::CheckIsSceneReady("Nope"));

    // The operation is null when the bundle cannot be loaded, so it is checked before it is used;
    // the scene itself arrives over the following frames.
    auto op = SubGameBundleManager::LoadSceneAsync("Level1", engine::LoadSceneMode::Single);
    ASSERT_TRUE(op);
    for (int i = 0; i < 10 && !op->IsDone(); ++i) folders.Runtime().Step(1.0f / 60);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(engine::SceneObject::Find("LevelMarker"));

    // "MainApp_" scenes live in the main app's package.
    EXPECT_FALSE(SubGameBundleManager::LoadSceneAsync("MainApp_Home", engine::LoadSceneMode::Additive));
    // The sub-game manager refused this scene, while the main-app manager finds it in its own
    // package.
    EXPECT_TRUE(BundleManager::CheckIsSceneReady("MainApp_Home"));
    // Additive loading leaves the level in place, which is why both markers can be found
    // afterwards.
    auto home = BundleManager::LoadSceneAsync("MainApp_Home", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(home);
    for (int i = 0; i < 10 && !home->IsDone(); ++i) folders.Runtime().Step(1.0f / 60);
    EXPECT_TRUE(engine::SceneObject::Find("HomeMarker"));
    EXPECT_TRUE(engine::SceneObject::Find("LevelMarker")); // added beside it

    // A scene whose bundle cannot load.
    for (const auto& f : {Live("game", "game/test2"), Shipped("game", "game/test2")}) fs::remove(f);
    // Cleared so that the count below covers just the two calls that follow.
    log.Clear();
    EXPECT_FALSE(SubGameBundleManager::CheckIsSceneReady("Game002_TestScene"));
    EXPECT_FALSE(SubGameBundleManager::LoadSceneAsync("Game002_TestScene", engine::LoadSceneMode::Single));
    // The readiness check and the load each try the bundle on their own, so the warning appears
    // twice.
    EXPECT_EQ(Count(engine::LogType::Warning, "BundleManager.LoadScene() - Can't Load Bundle(game/test2)"), 2);
}

TEST_F(BundleLoadsTest, AsynchronousLoads) {
    LaunchBoth();
    // Only the reading of the asset is spread over frames: game/shared is in the map afterwards,
    // and the second request below relies on that.
    auto request = SubGameBundleManager::LoadAssetAsync<engine::TextAsset>("Assets/Game/Game/Shared/data.txt");
    ASSERT_TRUE(request);
    for (int i = 0; i < 10 && !request->IsDone(); ++i) folders.Runtime().Step(1.0f / 60);
    EXPECT_EQ(Text(request->asset()), "data");

    // The bundle read by its own request, not put into the map; a cached one is handed over as it is.
    std::vector<BundleLoads::Bundle> delivered;
    // Null bundles are kept too, so the size of the list shows whether every request called back.
    auto keep = [&](BundleLoads::Bundle b) { delivered.push_back(b); };
    ASSERT_TRUE(folders.RunRoutine(SubGameBundleManager::LoadBundleAsync("game/extra", "game", keep)));
    ASSERT_TRUE(folders.RunRoutine(SubGameBundleManager::LoadBundleAsync("game/shared", "game", keep)));
    ASSERT_TRUE(folders.RunRoutine(SubGameBundleManager::LoadBundleAsync("mainapp/ui", "game", keep)));
    ASSERT_TRUE(folders.RunRoutine(SubGameBundleManager::LoadBundleAsync("", "game", keep)));
    // Four requests, four callbacks: a bundle of another package and an empty name are answered
    // with null and not with silence.
    ASSERT_EQ(delivered.size(), 4u);
    ASSERT_TRUE(delivered[0]);
    EXPECT_EQ(delivered[0]->GetAllAssetNames(), std::vector<std::string>{"assets/game/game/extra/e.txt"});
    // The caller holds the only reference the test knows of; a later LoadBundle would not find
    // this bundle in the map.
    EXPECT_FALSE(Cached<SubGameBundleManager>("game/extra"));
    EXPECT_EQ(delivered[1], SubGameBundleManager::bundleDic()->at("game/shared"));
    EXPECT_FALSE(delivered[2]);
    EXPECT_FALSE(delivered[3]);
}

} // namespace
