/*
 * Writes and rereads the records that describe packages (resources manifest, asset lists, download
 * cache, scene config, bundle order) and checks the lookups made on them. One test lets the
 * package builder produce a package and compares the reread manifest with the file's bytes; the
 * others parse small texts or save files under the scratch root. Lookups are judged by their
 * answer and by what they log, so the order of calls inside a test decides the expected list of
 * errors.
 */
#include <gtest/gtest.h>

#include "engine/serial/FieldSerializer.h"
#include "packages/layout/FileHelper.h"
#include "packages/records/DownloadCache.h"
#include "packages/records/ResourcesManifest.h"
#include "packages/records/ResourcesPackages.h"
#include "packages/records/SceneConfig.h"
#include "packages/records/WebGLBundleOrder.h"
#include "tests/packages/PackageTestFolders.h"

namespace {

namespace fs = std::filesystem;
using package_test::PackageTestFolders;
using test_support::WriteFile;

// Bundles in an order that is not sorted, so file order shows.
const char* MANIFEST = R"(
  {"Version": 4,
   "AssetBundles": {
     "g/zeta": {"AssetBundleName": "g/zeta", "Assets": ["shared.png", "z.png"], "Scenes": ["S.scene"], "IsEmbeded": true,
                "LoadOrder": 1, "Size": 10, "Crc": 3735928559},
     "g/alpha": {"AssetBundleName": "g/alpha", "Assets": ["shared.png", "shared.png"], "Scenes": ["S.scene", "T.scene"],
                 "LoadOrder": 1},
     "g/mid": {"AssetBundleName": "g/mid", "IsEmbeded": true, "LoadOrder": 2, "CompressSize": 5},
     "g/plain": {"AssetBundleName": "g/plain", "LoadOrder": 1}
   },
   "Scenes": {"Main": {"SceneLevelName": "Main", "ScenePath": "T.scene", "SceneConfigPath": "T.sceneConfig.txt"}}}
)";

// Members are built in the order they stand: the app is already running when the capture begins,
// so messages of its start do not count in the checks on errors.
class RecordsTest : public ::testing::Test {
protected:
    PackageTestFolders folders;
    test_support::LogCapture log;
};

TEST_F(RecordsTest, RecordsReadBackByteForByteAsTheBuilderWroteThem) {
    // The first bundle keeps the defaults (content "{}", load order 255, not embedded); the second
    // sets its own content, load order 3 and embedded.
    auto built = folders.Build("game", 9, {{"game/ui", {"Assets/Game/UI/b.prefab", "Assets/Game/UI/a.prefab"}},
                                           {"game/scenes", {"Assets/Game/Scenes/Zed.scene", "Assets/Game/Scenes/Abc.scene"},
                                            R"({"objects":[]})", 3, true}});
    ASSERT_TRUE(built.ok) << built.error;
    fs::path file = folders.ShippedPackage("game") / "ResourcesManifest.cfg";
    auto manifest = ResourcesManifest::Load(file.string());
    ASSERT_TRUE(manifest);
    // Writing the parsed record again must give the file's exact bytes, so a field that is lost,
    // added or formatted differently shows here.
    EXPECT_EQ(engine::serial::ToText(*manifest->RawData), PackageTestFolders::Read(file));
    EXPECT_EQ(manifest->RawData->Version, 9u);
    const auto* ui = manifest->Find("game/ui");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->Crc, FileHelper::GetFileCrc((folders.ShippedPackage("game") / "game/ui").string()));
    // The level name is the scene's file name without folder and extension:
    // "Assets/Game/Scenes/Zed.scene" is found as "Zed".
    EXPECT_EQ(manifest->GetBundleNameBySceneLevelName("Zed"), "game/scenes");

    fs::path saved = folders.Root() / "saved" / "ResourcesManifest.cfg";
    // The folder "saved" does not exist yet, so Save has to create it.
    EXPECT_TRUE(manifest->Save(saved.string()));
    EXPECT_EQ(PackageTestFolders::Read(saved), PackageTestFolders::Read(file));
}

TEST_F(RecordsTest, AssetListsReadBackAsWritten) {
    ResourcesPackages lists;
    lists.Data.Packages["zz"] = {"zz", {"b", "a"}};
    lists.Data.Packages["aa"] = {"aa", {}};
    fs::path file = folders.Root() / "ResourcesPackage.cfg";
    ASSERT_TRUE(lists.Save(file.string()));
    ResourcesPackages back;
    ASSERT_TRUE(back.Load(file.string()));
    EXPECT_EQ(engine::serial::ToText(back.Data), PackageTestFolders::Read(file));
    ASSERT_TRUE(back.Find("zz"));
    EXPECT_EQ(back.Find("zz")->AssetList, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(back.Find("none"));
    // A failed Load must leave the lists read before untouched: both packages are still there
    // afterwards.
    EXPECT_FALSE(back.Load((folders.Root() / "missing").string()));
    EXPECT_EQ(back.Data.Packages.size(), 2u);
}

TEST_F(RecordsTest, DefaultsTablesAndFileOrder) {
    auto manifest = ResourcesManifest::LoadContent(std::string("\n\n  ") + MANIFEST + "\n\n");
    ASSERT_TRUE(manifest);
    // g/mid has neither "Assets" nor "Scenes" in the text; missing lists read as empty ones.
    const auto* plain = manifest->Find("g/mid");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->Assets.empty());
    EXPECT_TRUE(plain->Scenes.empty());
    auto noOrder = ResourcesManifest::LoadContent(R"({"AssetBundles": {"x": {"AssetBundleName": "x"}}})");
    EXPECT_EQ(noOrder->Find("x")->LoadOrder, 255);

    // Names come in file order, once for each listing: g/zeta lists shared.png once and g/alpha
    // twice, which gives three names.
    EXPECT_EQ(manifest->GetAllBundleName("shared.png"), (std::vector<std::string>{"g/zeta", "g/alpha", "g/alpha"}));
    EXPECT_EQ(manifest->GetAllBundleName("none.png"), std::nullopt);
    // Two bundles list S.scene; the first in the file wins.
    EXPECT_EQ(manifest->GetBundleNameByScene("S.scene"), "g/zeta");
    // The lookup takes two steps: level "Main" has the scene path T.scene, and g/alpha is the
    // bundle that lists it.
    EXPECT_EQ(manifest->GetBundleNameBySceneLevelName("Main"), "g/alpha");
    EXPECT_TRUE(log.Errors().empty());
    // The checksum is printed in upper-case hexadecimal without a prefix: 3735928559 is DEADBEEF.
    EXPECT_EQ(manifest->Find("g/zeta")->ToString(), "\ng/zeta\nSize:10\nCrc:DEADBEEF");
}

TEST_F(RecordsTest, PreloadGroups) {
    auto manifest = ResourcesManifest::LoadContent(MANIFEST);
    struct Case {
        int loadOrder;
        bool isGeneral;
        std::vector<std::string> expected;
    };
    // Without isGeneral the answer holds the bundles of that load order that are not embedded, so
    // g/zeta is left out for 1. With isGeneral it holds the embedded bundles, and one whose load
    // order matches comes twice: for 1 that is g/zeta twice and g/mid once, for 2 the reverse.
    // Callers must expect duplicates.
    for (const Case& c : {Case{1, false, {"g/alpha", "g/plain"}}, Case{1, true, {"g/zeta", "g/zeta", "g/mid"}},
                          Case{2, true, {"g/zeta", "g/mid", "g/mid"}}, Case{7, false, {}}})
        EXPECT_EQ(manifest->GetSameLoadOrderBundles(c.loadOrder, c.isGeneral), c.expected) << c.loadOrder << c.isGeneral;
    ResourcesManifest empty;
    EXPECT_TRUE(empty.GetSameLoadOrderBundles(1, false).empty());
}

TEST_F(RecordsTest, LookupsAnswerNothingForUnlistedNamesWithTheirErrorTexts) {
    auto manifest = ResourcesManifest::LoadContent(MANIFEST);
    EXPECT_TRUE(manifest->CheckRawData(""));
    // An unlisted bundle has compressed size 0 without a message, while GetBundleSize below also
    // answers 0 but logs an error.
    EXPECT_EQ(manifest->GetBundleCompressSize("g/none"), 0);
    EXPECT_EQ(manifest->GetBundleCompressSize("g/mid"), 5);
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(manifest->GetBundleSize("g/none"), 0);
    EXPECT_EQ(manifest->GetBundleCrc("g/zeta"), 3735928559u);
    EXPECT_FALSE(manifest->GetBundleInfo("g/none"));
    EXPECT_FALSE(manifest->GetBundleNameByScene("X.scene"));
    EXPECT_FALSE(manifest->GetBundleNameBySceneLevelName("Nope"));
    // g/zeta is embedded, yet not permanent: the two are separate properties. This call logs
    // nothing either.
    EXPECT_FALSE(manifest->IsPermanent("g/zeta"));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"ResourcesManifest RawData not contains: g/none",
                                                      "ResourcesManifest RawData not contains: g/none",
                                                      "Data.SceneTable.ContainsKey false:X.scene",
                                                      "RawData.Scenes.ContainsKey false:Nope"}));

    // A capture of its own keeps the four errors above out of the second list.
    test_support::LogCapture second;
    ResourcesManifest empty;
    EXPECT_FALSE(empty.CheckRawData(""));
    EXPECT_FALSE(empty.FindScene("Main"));
    // A new manifest holds empty tables, which is a different case from having none; the resets
    // produce the second case, with its own error texts.
    empty.Data.reset();
    empty.RawData.reset();
    EXPECT_FALSE(empty.GetAllBundleName("a"));
    EXPECT_FALSE(empty.GetBundleNameByScene("a"));
    EXPECT_FALSE(empty.FindScene("a"));
    EXPECT_FALSE(empty.Find("a"));
    // The first two texts belong to the empty tables, the other three to the missing ones.
    // FindScene and Find together add a single message.
    EXPECT_EQ(second.Errors(), (std::vector<std::string>{"ResourcesManifest RawData is Empty", "RawData.Scenes.Count == 0",
                                                         "ResourceManifest AssetTable is null, can not load:a",
                                                         "Data.SceneTable == null", "RawData is null"}));
}

TEST_F(RecordsTest, UnreadableManifestsAreNone) {
    std::string missing = (folders.Root() / "none.cfg").string();
    EXPECT_FALSE(ResourcesManifest::Load(missing));
    WriteFile(folders.Root() / "empty.cfg", "");
    EXPECT_FALSE(ResourcesManifest::Load((folders.Root() / "empty.cfg").string()));
    // A missing or empty file is an ordinary "no manifest" and stays silent; text that breaks off
    // in the middle is an error and is logged once.
    EXPECT_TRUE(log.Errors().empty());
    WriteFile(folders.Root() / "bad.cfg", "{\"Version\": ");
    EXPECT_FALSE(ResourcesManifest::Load((folders.Root() / "bad.cfg").string()));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(ResourcesManifest::LoadContent("  \n "));
    ResourcesManifest m;
    // bad.cfg is a file, so no folder of that name can be made for "x"; Save must answer false.
    EXPECT_FALSE(m.Save((folders.Root() / "bad.cfg" / "x").string()));
}

TEST_F(RecordsTest, DownloadCacheSceneConfigAndBundleOrder) {
    DownloadCache cache;
    EXPECT_FALSE(cache.HasData());
    EXPECT_FALSE(cache.Load((folders.Root() / "DownloadCache.cfg").string()));
    cache.Data.AssetBundles["g/a"] = {"g/a", "0123456789abcdef0123456789abcdef"};
    fs::path file = folders.Root() / "Cache" / "g" / "DownloadCache.cfg";
    ASSERT_TRUE(cache.Save(file.string()));
    DownloadCache back;
    ASSERT_TRUE(back.Load(file.string()));
    EXPECT_TRUE(back.HasData());
    EXPECT_TRUE(back.IsExist("g/a"));
    EXPECT_FALSE(back.IsExist("g/b"));
    EXPECT_EQ(back.GetHash("g/a"), "0123456789abcdef0123456789abcdef");
    // An unlisted bundle gives no value at all, which callers can tell from an empty hash.
    EXPECT_EQ(back.GetHash("g/b"), std::nullopt);
    EXPECT_EQ(PackageTestFolders::Read(file),
              R"({"AssetBundles":{"g/a":{"AssetBundleName":"g/a","Hash":"0123456789abcdef0123456789abcdef"}}})");

    EXPECT_STREQ(SceneConfig::EXTENSION_NAME, ".txt");
    // The scene's extension is replaced, not extended: "S.scene" becomes "S.sceneConfig.txt".
    EXPECT_EQ(SceneConfig::GetSceneConfigPath("Assets/G/S.scene"), "Assets/G/S.sceneConfig.txt");
    SceneConfig config;
    EXPECT_FALSE(config.LoadFromString(""));
    ASSERT_TRUE(config.LoadFromString(
        R"({"LevelName":"L","SceneObjects":[{"AssetName":"a","Position":{"x":1,"y":2,"z":3},"Rotation":{"w":1}}]})"));
    ASSERT_EQ(config.Data.SceneObjects.size(), 1u);
    engine::Vector3 position = config.Data.SceneObjects[0].Position;
    EXPECT_EQ(position, engine::Vector3(1, 2, 3));
    engine::Quaternion rotation = config.Data.SceneObjects[0].Rotation;
    EXPECT_EQ(rotation.w, 1.0f);
    fs::path configFile = folders.Root() / "S.sceneConfig.txt";
    ASSERT_TRUE(config.Save(configFile.string()));
    SceneConfig again;
    ASSERT_TRUE(again.Load(configFile.string()));
    EXPECT_EQ(again.Data.LevelName, "L");

    WebGLBundleOrder order;
    order.assetBundleArray = {"b", "a"};
    EXPECT_EQ(engine::serial::ToText(order), R"({"assetBundleArray":["b","a"]})");
}

} // namespace
