/*
 * Checks how a bundle manifest answers dependency and hash queries, and how it survives storage as
 * JSON and inside a bundle. The manifests are built in memory from Info entries, whose order
 * matters because GetAllDependencies sorts its answer by it. Bad JSON must give an empty result
 * with an error text. The last test sends a manifest through BundleArchive::Write and
 * AssetBundle::LoadFromMemory and then damages the bytes, to show which stage notices.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleArchive.h"

namespace {

using engine::AssetBundleManifest;
using engine::Hash128;
using Names = std::vector<std::string>;

// One byte fills the whole hash, so the expected text is easy to see: 0xab gives "ab" sixteen
// times.
AssetBundleManifest::BundleInfo Info(const std::string& name, Names deps, uint8_t hashByte = 1) {
    AssetBundleManifest::BundleInfo info;
    info.name = name;
    info.dependencies = std::move(deps);
    info.hash.bytes.fill(hashByte);
    return info;
}

TEST(AssetBundleManifestTest, AllDependenciesOfADiamondComeOnceInManifestOrder) {
    // Listed leaf first, as a build lists what others stand on.
    AssetBundleManifest m({Info("p/d", {}), Info("p/c", {"p/d"}), Info("p/b", {"p/d"}), Info("p/a", {"p/b", "p/c"})});
    // The direct dependencies are written b, c and both lead to d, yet the answer follows the
    // manifest: d, c, b, with d once.
    EXPECT_EQ(m.GetAllDependencies("p/a"), (Names{"p/d", "p/c", "p/b"}));
    EXPECT_EQ(m.GetDirectDependencies("p/a"), (Names{"p/b", "p/c"}));
    EXPECT_EQ(m.GetAllDependencies("p/b"), (Names{"p/d"}));
    EXPECT_TRUE(m.GetAllDependencies("p/d").empty());
    // An unknown name gives the same empty list as a bundle without dependencies, not an error.
    EXPECT_TRUE(m.GetAllDependencies("p/unknown").empty());
    EXPECT_EQ(m.GetAllAssetBundles(), (Names{"p/d", "p/c", "p/b", "p/a"}));
}

TEST(AssetBundleManifestTest, CyclesEndAndLeaveTheBundleItselfOut) {
    // z also names itself, so the bundle asked about must be left out both when a longer cycle
    // leads back to it and when it is its own direct dependency.
    AssetBundleManifest m({Info("x", {"y"}), Info("y", {"z"}), Info("z", {"x", "z"})});
    EXPECT_EQ(m.GetAllDependencies("x"), (Names{"y", "z"}));
    EXPECT_EQ(m.GetAllDependencies("z"), (Names{"x", "y"}));
}

TEST(AssetBundleManifestTest, DependenciesOutsideTheManifestComeLastInTheOrderReached) {
    AssetBundleManifest m({Info("game/a", {"mainapp/common", "game/b"}), Info("game/b", {"mainapp/fonts"})});
    // game/b comes first because the manifest lists it. The other two are unlisted: common is a
    // direct dependency, while fonts is reached only through game/b.
    EXPECT_EQ(m.GetAllDependencies("game/a"), (Names{"game/b", "mainapp/common", "mainapp/fonts"}));
}

TEST(AssetBundleManifestTest, HashesRoundTripThroughTheStoredForm) {
    AssetBundleManifest m({Info("a", {}, 0xab), Info("b", {"a"}, 0x01)});
    auto back = AssetBundleManifest::FromJson(m.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetAssetBundleHash("a").ToString(), "abababababababababababababababab");
    EXPECT_TRUE(back->GetAssetBundleHash("a").isValid());
    // A missing bundle yields a hash that is not valid, so callers test isValid instead of
    // catching anything.
    EXPECT_FALSE(back->GetAssetBundleHash("missing").isValid());
    EXPECT_EQ(back->GetDirectDependencies("b"), Names{"a"});
    EXPECT_EQ(Hash128::Parse("ABABABABABABABABABABABABABABABAB"), back->GetAssetBundleHash("a"));
    // Too few digits, and below a letter outside the hex range in the right length, both parse to
    // an invalid hash.
    EXPECT_FALSE(Hash128::Parse("abab").isValid());
    EXPECT_FALSE(Hash128::Parse("zbababababababababababababababab").isValid());
}

TEST(AssetBundleManifestTest, MalformedStoredFormsAreRefused) {
    // A well-formed quoted hash, so in the two cases built from it the duplicate name or the
    // numeric dependency is the only thing wrong.
    const std::string h = "\"" + std::string(32, 'a') + "\"";
    const char* cases[] = {
        "", "[]", "{}", R"({"bundles":{}})", R"({"bundles":[1]})", R"({"bundles":[{"hash":"00"}]})",
        R"({"bundles":[{"name":"a"}]})", R"({"bundles":[{"name":"a","hash":"xyz"}]})",
    };
    for (const char* text : cases) {
        // Declared inside the loop so that text left by one case cannot satisfy the check for the
        // next.
        std::string error;
        EXPECT_FALSE(AssetBundleManifest::FromJson(text, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string twice = R"({"bundles":[{"name":"a","hash":)" + h + R"(},{"name":"a","hash":)" + h + "}]}";
    EXPECT_FALSE(AssetBundleManifest::FromJson(twice));
    std::string badDeps = R"({"bundles":[{"name":"a","hash":)" + h + R"(,"dependencies":[3]}]})";
    EXPECT_FALSE(AssetBundleManifest::FromJson(badDeps));
}

class ManifestBundleTest : public assets_test::AssetTest {};

TEST_F(ManifestBundleTest, TheManifestBundleServesItsManifestAndRefusesDamage) {
    AssetBundleManifest m({Info("mainapp/ui", {}), Info("mainapp/game", {"mainapp/ui"})});
    std::string bytes = engine::BundleArchive::Write(
        AssetBundleManifest::MANIFEST_BUNDLE_NAME, {},
        {engine::BundleArchivePayload{"assetbundlemanifest", AssetBundleManifest::KIND, m.ToJson(), nullptr}});
    {
        auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
        ASSERT_TRUE(bundle);
        auto loaded = bundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::ASSET_NAME);
        ASSERT_TRUE(loaded);
        // The caller's pointer must be enough to keep the manifest usable. Unloading also frees
        // the bundle's name, which the loads further down need.
        bundle->Unload(false); // closed at once, the manifest kept
        EXPECT_EQ(loaded->GetAllDependencies("mainapp/game"), Names{"mainapp/ui"});
    }
    // Cuts at 0/8 to 7/8 of the length, so the first input is empty and none is complete.
    for (int eighth = 0; eighth < 8; ++eighth)
        EXPECT_FALSE(engine::AssetBundle::LoadFromMemory(bytes.substr(0, bytes.size() * eighth / 8))) << eighth;

    // Damage inside the stored manifest is found when the manifest is read.
    std::size_t at = bytes.find("\"bundles\"");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = bytes;
    // The key becomes "Bundles" with its length unchanged, so the archive index still fits and the
    // bundle opens. The JSON is still well formed but lacks the key the manifest needs.
    damaged[at + 1] = 'B';
    auto bundle = engine::AssetBundle::LoadFromMemory(damaged);
    ASSERT_TRUE(bundle);
    // Capturing starts after the bundle has opened, so the error must come from reading the asset.
    test_support::LogCapture log;
    EXPECT_FALSE(bundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::ASSET_NAME));
    EXPECT_FALSE(log.Errors().empty());
}

} // namespace
