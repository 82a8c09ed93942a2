/*
 * Builds asset packages from a small source tree in a temporary folder and checks the files
 * written, the records describing them and the refusal of bad input. SetUp() writes the sources
 * and parses DESCRIPTION into m_description; Build() then turns both into an output folder below
 * m_root, which the tests read back as bytes, as JSON or through the engine's own bundle loader.
 * The tests rely on output that depends only on the input's content, and on a refused build
 * leaving no output folder. TearDown() removes the whole tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/DocumentAsset.h"
#include "engine/runtime/Runtime.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Crc32.h"
#include "engine/storage/LzmaAlone.h"
#include "engine/storage/Md5.h"
#include "tools/pack/lib/PackageBuilder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using pack::PackageBuilder;
using pack::PackageDescription;

// Binary mode keeps line ends as given, so sizes and checksums are the same on each platform. The
// temporary stream is closed at the end of the statement, so the file is complete when the
// function returns.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be read gives the same "" as an empty one; tests that need the file must
// check for that or compare its content.
std::string Read(const fs::path& path) { return engine::AtomicFile::Read(path).value_or(""); }

// Relative path -> bytes of every file below a folder.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keys are relative and use forward slashes, and the map sorts them, so two trees in different
    // places compare equal whatever order the iterator visits them in.
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().lexically_relative(dir).generic_string()] = Read(e.path());
    return files;
}

// The bundles are listed with dependants first: scenes needs prefabs, which needs common. The
// entries differ on purpose: scenes opts out of compression and gives no loadOrder, prefabs mixes
// a folder with a trailing slash and a single file, and common is embedded with loadOrder 0. The
// tests below rest on these values.
const char* DESCRIPTION = R"({
  "package": "mainapp",
  "version": 7,
  "bundles": [
    {"name": "mainapp/scenes", "sources": ["Assets/MainApp/Scenes"], "dependencies": ["mainapp/prefabs"],
     "compress": false},
    {"name": "mainapp/prefabs", "sources": ["Assets/MainApp/Prefabs/", "Assets/MainApp/LuaScripts/GameMain.lua.txt"],
     "dependencies": ["mainapp/common"], "loadOrder": 2},
    {"name": "mainapp/common", "sources": ["Assets/MainApp/UI"], "loadOrder": 0, "embedded": true}
  ],
  "packages": {"startup": ["assets/mainapp/prefabs/gamelaunch.prefab"]}
})";

class PackageBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        std::random_device rd;
        // A random suffix keeps test processes running at the same time out of each other's
        // folders.
        m_root = fs::temp_directory_path() / ("pack-test-" + std::to_string(rd()));
        m_src = m_root / "src";
        // The image is 4 x 2, but the settings file beside it restricts the sprite to the left 2 x
        // 2. The red pixel at (1, 1) lies inside that part, and the loading test looks for both.
        engine::Texture2D logo(4, 2);
        logo.SetPixel(1, 1, engine::Color::red);
        WriteFile(m_src / "Assets/MainApp/UI/Logo.png", logo.EncodeToPNG());
        WriteFile(m_src / "Assets/MainApp/UI/Logo.png.meta.json", R"({"rect":{"x":0,"y":0,"width":2,"height":2}})");
        // Not an asset kind: met while walking a folder it is skipped with a warning, but named
        // directly as a source it makes the build fail.
        WriteFile(m_src / "Assets/MainApp/UI/notes.md", "skipped");
        WriteFile(m_src / "Assets/MainApp/Prefabs/GameLaunch.prefab", R"({"name":"GameLaunch"})");
        WriteFile(m_src / "Assets/MainApp/LuaScripts/GameMain.lua.txt", "GameMain = {}");
        WriteFile(m_src / "Assets/MainApp/Scenes/MainApp_MainScene.scene", R"({"objects":[]})");
        // Parsed afresh for each test, so a test may change m_description without touching the
        // others.
        m_description = *PackageDescription::Parse(DESCRIPTION);
    }
    void TearDown() override {
        // The error_code form keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    pack::PackageBuildResult Build(const std::string& out, bool compressed = false) {
        // `out` is taken below m_root, so TearDown() removes it as well. Compression needs this
        // option and a bundle that has not opted out.
        return PackageBuilder::Build(m_description, m_src, m_root / out, pack::PackageBuildOptions{compressed});
    }

    fs::path m_root, m_src;
    PackageDescription m_description;
    engine::Runtime m_run; // the loaded bundles go with it
};

TEST_F(PackageBuilderTest, TheSameInputGivesTheSameBytes) {
    auto first = Build("out1", true);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.warnings.size(), 1u); // notes.md
    auto files = Snapshot(m_root / "out1");
    // scenes has "compress": false, so there are two copies and not three. The remaining three
    // files are AssetBundle, ResourcesManifest.cfg and ResourcesPackage.cfg.
    EXPECT_EQ(files.size(), 8u); // 3 bundles, 2 compressed copies, the main manifest and two records

    // Rebuilt elsewhere from a copy of the sources, with the bundles described in another order.
    fs::copy(m_src, m_root / "src2", fs::copy_options::recursive);
    std::reverse(m_description.bundles.begin(), m_description.bundles.end());
    // The source folder has another name and a trailing slash, so equal snapshots show that
    // neither the path nor the order of the bundles gets into the output.
    auto second = PackageBuilder::Build(m_description, m_root / "src2/", m_root / "out2", pack::PackageBuildOptions{true});
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(Snapshot(m_root / "out2"), files);

    // m_description is still reversed here. Comparing the whole folder also shows that building
    // over old output leaves no extra file behind.
    ASSERT_TRUE(Build("out1", true).ok); // a rebuild over the old output
    EXPECT_EQ(Snapshot(m_root / "out1"), files);
}

TEST_F(PackageBuilderTest, TheResourcesManifestDescribesTheWrittenFiles) {
    ASSERT_TRUE(Build("out", true).ok);
    fs::path out = m_root / "out";
    std::string text = Read(out / "ResourcesManifest.cfg");
    ASSERT_FALSE(text.empty());
    // The record must not start with a UTF-8 byte order mark.
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    auto cfg = json::parse(text);
    EXPECT_EQ(cfg["Version"], 7);

    const std::vector<std::string> fieldOrder = {"AssetBundleName", "Assets", "Scenes", "Size", "LoadOrder",
                                                 "IsEmbeded", "CompressSize", "IsCompress", "Crc"};
    // nlohmann::json sorts its keys, so the order in the file can only be seen through
    // ordered_json.
    auto ordered = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto& [k, v] : ordered["AssetBundles"]["mainapp/common"].items()) keys.push_back(k);
    EXPECT_EQ(keys, fieldOrder);
    std::vector<std::string> bundleNames;
    for (auto& [k, v] : ordered["AssetBundles"].items()) bundleNames.push_back(k);
    // Sorted by name, although the description lists scenes first.
    EXPECT_EQ(bundleNames, (std::vector<std::string>{"mainapp/common", "mainapp/prefabs", "mainapp/scenes"}));

    for (auto& [name, entry] : cfg["AssetBundles"].items()) {
        SCOPED_TRACE(name);
        std::string bundle = Read(out / name);
        EXPECT_EQ(entry["AssetBundleName"], name);
        // Size and Crc describe the uncompressed bundle even where a packed copy exists; that
        // copy's length goes into CompressSize, which is 0 when there is none.
        EXPECT_EQ(entry["Size"], bundle.size());
        EXPECT_EQ(entry["Crc"], engine::Crc32::Of(bundle));
        bool compressed = name != "mainapp/scenes";
        EXPECT_EQ(entry["IsCompress"], compressed);
        EXPECT_EQ(fs::exists(out / (name + ".7z")), compressed);
        if (compressed) {
            std::string packed = Read(out / (name + ".7z"));
            EXPECT_EQ(entry["CompressSize"], packed.size());
            std::string unpacked;
            // Unpacking must give back the bundle byte for byte, so the Crc above also holds for
            // what comes out of the packed copy.
            ASSERT_TRUE(engine::LzmaAlone::Decompress(packed, unpacked));
            EXPECT_EQ(unpacked, bundle);
        } else {
            EXPECT_EQ(entry["CompressSize"], 0);
        }
    }
    auto common = cfg["AssetBundles"]["mainapp/common"];
    // Assets are listed by their full path in lower case. Neither the skipped notes.md nor the
    // logo's settings file appears.
    EXPECT_EQ(common["Assets"], json({"assets/mainapp/ui/logo.png"}));
    EXPECT_EQ(common["LoadOrder"], 0);
    EXPECT_EQ(common["IsEmbeded"], true);
    auto prefabs = cfg["AssetBundles"]["mainapp/prefabs"];
    // Sorted by path: luascripts comes before prefabs, although the description names the Prefabs
    // folder first.
    EXPECT_EQ(prefabs["Assets"], json({"assets/mainapp/luascripts/gamemain.lua.txt", "assets/mainapp/prefabs/gamelaunch.prefab"}));
    EXPECT_EQ(prefabs["LoadOrder"], 2);
    // 255 is the value for a bundle that gives no loadOrder. Its scene path, checked next, keeps
    // its upper-case letters, unlike the asset paths.
    EXPECT_EQ(cfg["AssetBundles"]["mainapp/scenes"]["LoadOrder"], 255);
    EXPECT_EQ(cfg["AssetBundles"]["mainapp/scenes"]["Scenes"], json({"Assets/MainApp/Scenes/MainApp_MainScene.scene"}));
    // The key is the scene's file name without extension, and the config path is the scene path
    // with ".scene" replaced by ".sceneConfig.txt". SetUp() writes no such config file, so the
    // path is recorded without one being there.
    EXPECT_EQ(cfg["Scenes"]["MainApp_MainScene"],
              json({{"SceneLevelName", "MainApp_MainScene"},
                    {"ScenePath", "Assets/MainApp/Scenes/MainApp_MainScene.scene"},
                    {"SceneConfigPath", "Assets/MainApp/Scenes/MainApp_MainScene.sceneConfig.txt"}}));

    auto lists = json::parse(Read(out / "ResourcesPackage.cfg"));
    EXPECT_EQ(lists["Packages"]["startup"]["Name"], "startup");
    EXPECT_EQ(lists["Packages"]["startup"]["AssetList"], json({"assets/mainapp/prefabs/gamelaunch.prefab"}));

    // Without --7z nothing is marked compressed.
    ASSERT_TRUE(Build("plain").ok);
    auto plain = json::parse(Read(m_root / "plain/ResourcesManifest.cfg"));
    for (auto& [name, entry] : plain["AssetBundles"].items()) {
        EXPECT_EQ(entry["IsCompress"], false);
        EXPECT_FALSE(fs::exists(m_root / "plain" / (name + ".7z")));
    }
}

TEST_F(PackageBuilderTest, TheBuiltPackageLoadsThroughTheEngine) {
    ASSERT_TRUE(Build("out").ok);
    fs::path out = m_root / "out";
    auto manifestBundle = engine::AssetBundle::LoadFromFile(out / "AssetBundle");
    ASSERT_TRUE(manifestBundle);
    auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    // Passing false frees the bundle but keeps the manifest loaded from it, which is used to the
    // end of the test. It also takes this bundle off the loaded list, so the indices below start
    // with the package's own bundles.
    manifestBundle->Unload(false);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"mainapp/common", "mainapp/prefabs", "mainapp/scenes"}));
    // Dependencies are followed all the way: scenes names only prefabs, and common comes in
    // through prefabs.
    EXPECT_EQ(manifest->GetAllDependencies("mainapp/scenes"),
              (std::vector<std::string>{"mainapp/common", "mainapp/prefabs"}));
    // A bundle's hash is the MD5 of its written file, so it can be recomputed from the output
    // alone.
    for (const auto& name : manifest->GetAllAssetBundles())
        EXPECT_EQ(manifest->GetAssetBundleHash(name).ToString(), engine::Md5::Hex(Read(out / name), false));

    // Loaded in the manifest's sorted order, which makes common index 0 and prefabs index 1 in the
    // list of loaded bundles.
    for (const auto& name : manifest->GetAllAssetBundles()) ASSERT_TRUE(engine::AssetBundle::LoadFromFile(out / name));
    auto common = engine::AssetBundle::GetAllLoadedAssetBundles()[0];
    // Assets are found under several spellings: here the original case without an extension,
    // further down the full lower-case path, and for the prefab just its file name with a type
    // name.
    auto sprite = common->LoadAsset<engine::Sprite>("Assets/MainApp/UI/Logo");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, engine::Rect(0, 0, 2, 2)); // from the import settings
    EXPECT_EQ(sprite->texture->GetPixel32(1, 1).r, 255);
    auto prefabs = engine::AssetBundle::GetAllLoadedAssetBundles()[1];
    auto script = prefabs->LoadAsset<engine::TextAsset>("assets/mainapp/luascripts/gamemain.lua.txt");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->text(), "GameMain = {}");
    EXPECT_TRUE(prefabs->LoadAsset("GameLaunch", "GameObject"));
    // Searches by scene name without naming a bundle and returns the scene file's text unchanged,
    // so the scenes bundle has to be loaded by now.
    EXPECT_EQ(engine::AssetBundle::FindSceneDocument("MainApp_MainScene"), R"({"objects":[]})");
}

TEST_F(PackageBuilderTest, UnsafeOrInconsistentInputIsRefusedAndNothingWritten) {
    struct Case {
        const char* label;
        // Breaks one rule in a freshly parsed description, where bundles 0, 1 and 2 are scenes,
        // prefabs and common.
        std::function<void(PackageDescription&)> change;
        const char* error; // a part of the message
    };
    // The names become paths below the output folder, which explains several rules: ".." or a
    // leading "/" would lead out of it, "mainapp/common/more" would need mainapp/common to be a
    // file and a folder at once, and a name ending in .7z could collide with a packed copy. In the
    // last case two bundles claim the same scene, which would leave two entries for one scene
    // name.
    const std::vector<Case> cases = {
        {"empty package name", [](auto& d) { d.package = ""; }, "is empty"},
        {"package name in upper case", [](auto& d) { d.package = "MainApp"; }, "lower case"},
        {"package name with a folder", [](auto& d) { d.package = "main/app"; }, "holds \"/\""},
        {"bundle outside the package", [](auto& d) { d.bundles[0].name = "other/scenes"; }, "does not begin with"},
        {"bundle name with ..", [](auto& d) { d.bundles[0].name = "mainapp/../../etc"; }, "\"..\""},
        {"bundle name with a backslash", [](auto& d) { d.bundles[0].name = "mainapp\\scenes"; }, "backslash"},
        {"bundle name with a leading /", [](auto& d) { d.bundles[0].name = "/mainapp/scenes"; }, "begins with \"/\""},
        {"bundle name in upper case", [](auto& d) { d.bundles[0].name = "mainapp/Scenes"; }, "lower case"},
        {"bundle named like a compressed copy", [](auto& d) { d.bundles[0].name = "mainapp/scenes.7z"; }, ".7z"},
        {"bundle described twice", [](auto& d) { d.bundles[0].name = "mainapp/common"; }, "twice"},
        {"bundle that is another's folder", [](auto& d) { d.bundles[0].name = "mainapp/common/more"; }, "folder"},
        {"unsafe dependency", [](auto& d) { d.bundles[0].dependencies = {"../x"}; }, "\"..\""},
        {"self dependency", [](auto& d) { d.bundles[0].dependencies = {"mainapp/scenes"}; }, "itself"},
        {"source leaving the folder", [](auto& d) { d.bundles[0].sources = {"../outside"}; }, "\"..\""},
        {"absolute source", [](auto& d) { d.bundles[0].sources = {"/etc/passwd"}; }, "begins with \"/\""},
        {"source with a backslash", [](auto& d) { d.bundles[0].sources = {"Assets\\MainApp"}; }, "backslash"},
        {"missing source", [](auto& d) { d.bundles[0].sources = {"Assets/Nothing"}; }, "does not exist"},
        {"listed file of no asset kind", [](auto& d) { d.bundles[0].sources = {"Assets/MainApp/UI/notes.md"}; }, "not an asset"},
        {"no bundles", [](auto& d) { d.bundles.clear(); }, "no bundles"},
        {"one scene name in two bundles",
         [](auto& d) {
             d.bundles[1].scenes = {"Assets/MainApp/Prefabs/GameLaunch.prefab"};
             d.bundles[2].scenes = {"Assets/MainApp/Prefabs/GameLaunch.prefab"};
         },
         "two scenes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Parsed again for each case so that the changes do not pile up.
        PackageDescription d = *PackageDescription::Parse(DESCRIPTION);
        c.change(d);
        fs::path out = m_root / "refused";
        auto result = PackageBuilder::Build(d, m_src, out);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // The folder itself must be absent, so the checks have to finish before anything is
        // created. The cases share one path, and a folder left by one would fail the later ones
        // too.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(PackageBuilderTest, MalformedDescriptionsAreRefused) {
    // These texts fail on shape: no JSON, a list at the top, a required key left out, or a value
    // of the wrong type or sign. The rules about names and paths are tried on Build in the test
    // above.
    const char* cases[] = {
        "",
        "[]",
        R"({"bundles":[]})",
        R"({"package":"p"})",
        R"({"package":"p","bundles":{}})",
        R"({"package":"p","version":-1,"bundles":[]})",
        R"({"package":"p","bundles":[{"sources":[]}]})",
        R"({"package":"p","bundles":[{"name":"p/a","sources":"x"}]})",
        R"({"package":"p","bundles":[{"name":"p/a","loadOrder":"first"}]})",
        R"({"package":"p","bundles":[{"name":"p/a","embedded":1}]})",
        R"({"package":"p","bundles":[],"packages":{"x":[1]}})",
    };
    for (const char* text : cases) {
        std::string error;
        // The error argument is optional, as SetUp() shows by leaving it out; when given, it must
        // hold a message after a refusal.
        EXPECT_FALSE(PackageDescription::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // This form of Build reads the description from a file. None was written under that name, and
    // the failure comes back in the result like the other refusals.
    auto missing = PackageBuilder::Build(m_root / "none.json", m_src, m_root / "out");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
}

} // namespace
