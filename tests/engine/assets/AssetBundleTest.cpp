/*
 * Builds bundles in memory with BundleArchive::Write, loads them through AssetBundle and checks
 * what comes out: decoded assets, name lookup, scenes, unloading, asynchronous loads and refusal
 * of damaged bytes. GameBundle supplies the common input, and several expected values are computed
 * from its numbers. Loaded bundles are registered for the whole runtime under their name, so a
 * test that loads the same one again must unload it first. Asynchronous requests finish only in
 * AssetAsyncQueue::Poll. The last test leaves state behind on purpose and checks that a new
 * Runtime does not see it.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AnimationCurveAsset.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundleArchive.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DocumentAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"
#include "engine/scene/Ref.h"
#include "engine/storage/Crc32.h"

namespace {

using engine::AssetBundle;
using engine::BundleArchive;
using engine::BundleArchivePayload;

// The default nullptr becomes a JSON null, which stands for an asset without import settings.
BundleArchivePayload P(const std::string& path, const std::string& kind, std::string bytes,
                       nlohmann::json meta = nullptr) {
    return BundleArchivePayload{path, kind, std::move(bytes), std::move(meta)};
}

// One asset of every kind, a scene, and two assets that share a file name.
std::string GameBundle(const std::string& name = "game/all") {
    // Asset paths are written in lower case, the form the index demands, as the "upper-case path"
    // case below shows. Several files are called hero, so a lookup by that bare name depends on
    // the kind asked for.
    std::vector<BundleArchivePayload> payloads = {
        P("assets/game/pics/hero.png", "Texture2D", assets_test::PngBytes(6, 4),
          {{"wrapMode", "Clamp"},
           {"rect", {{"x", 1}, {"y", 1}, {"width", 4}, {"height", 2}}},
           {"pivot", {{"x", 0}, {"y", 1}}},
           {"border", {{"left", 1}, {"bottom", 0}, {"right", 1}, {"top", 0}}},
           {"pixelsPerUnit", 2}}),
        P("assets/game/data/words.txt", "TextAsset", "\xEF\xBB\xBFhello=Hello"),
        P("assets/game/sounds/tap.wav", "AudioClip", assets_test::WavBytes(1, 1000, 16, std::string(500, '\0'))),
        P("assets/game/fonts/main.fontsettings", "Font", R"({"name":"Main","fontSize":20,"advanceRatio":0.6})"),
        P("assets/game/shaders/glow.shader", "Shader",
          R"({"name":"Test/Glow","renderQueue":3100,"properties":{"_Glow":{"type":"Float","default":0.25}}})"),
        P("assets/game/materials/hero.mat", "Material",
          R"({"shader":"Test/Glow","colors":{"_Color":[1,0.5,0,1]},"floats":{"_Speed":3},
              "textures":{"_MainTex":{"path":"assets/game/pics/hero.png","scale":[2,2]}}})"),
        P("assets/game/meshes/quad.mesh", "Mesh",
          R"({"vertices":[[0,0,0],[0,1,0],[2,1,0],[2,0,0]],"uv":[[0,0],[0,1],[1,1],[1,0]],"triangles":[0,1,2,2,3,0]})"),
        P("assets/game/anim/bounce.curve", "AnimationCurve", R"({"keys":[[0,0],[1,10]],"postWrapMode":"Loop"})"),
        P("assets/game/data/settings.asset", "DataAsset", R"({"zeta":1,"alpha":2})"),
        P("assets/game/prefabs/hero.prefab", "GameObject", R"({"name":"Hero"})"),
        P("assets/game/scenes/level1.scene", "Scene", R"({"scene":"Level1"})"),
    };
    // The scene list keeps the original upper and lower case, while the scene's document is stored
    // under the lower-case path; lookup has to bring the two together.
    return BundleArchive::Write(name, {"Assets/Game/Scenes/Level1.scene"}, payloads);
}

class AssetBundleTest : public assets_test::AssetTest {};

TEST_F(AssetBundleTest, EveryKindSurvivesTheRoundTrip) {
    auto bundle = AssetBundle::LoadFromMemory(GameBundle());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->name, "game/all");

    auto texture = bundle->LoadAsset<engine::Texture2D>("assets/game/pics/hero.png");
    ASSERT_TRUE(texture);
    // The image is compared with a gradient of the same size, pixel by pixel, so a flipped or
    // shifted decode shows up at the first wrong pixel.
    auto expected = assets_test::MakeGradient(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(texture->GetPixel32(x, y).r, expected->GetPixel32(x, y).r);
            ASSERT_EQ(texture->GetPixel32(x, y).a, expected->GetPixel32(x, y).a);
        }
    EXPECT_EQ(texture->wrapMode, engine::TextureWrapMode::Clamp);
    EXPECT_EQ(texture->name, "hero");

    auto sprite = bundle->LoadAsset<engine::Sprite>("assets/game/pics/hero.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, texture); // the sprite shares the bundle's texture
    EXPECT_EQ(sprite->rect, engine::Rect(1, 1, 4, 2));
    EXPECT_EQ(sprite->pivot, engine::Vector2(0, 1));
    EXPECT_FLOAT_EQ(sprite->border.x, 1.0f);
    // The rect is 4 by 2 pixels at 2 pixels per unit, which gives 2 by 1 units. The pivot (0, 1)
    // is the top left corner, so the centre lies 1 to the right and 0.5 below it.
    EXPECT_EQ(sprite->bounds().size(), engine::Vector3(2, 1, 0));
    EXPECT_EQ(sprite->bounds().center, engine::Vector3(1, -0.5f, 0));

    auto text = bundle->LoadAsset<engine::TextAsset>("assets/game/data/words.txt");
    ASSERT_TRUE(text);
    // The stored text starts with the three bytes of a UTF-8 byte order mark, which must not reach
    // the caller.
    EXPECT_EQ(text->text(), "hello=Hello");

    auto clip = bundle->LoadAsset<engine::AudioClip>("assets/game/sounds/tap.wav");
    ASSERT_TRUE(clip);
    // 500 bytes of 16-bit mono are 250 samples, and at 1000 samples a second they last 0.25
    // seconds.
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);

    auto font = bundle->LoadAsset<engine::Font>("assets/game/fonts/main.fontsettings");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, "Main");
    // The last three bytes are one UTF-8 character. It counts once at the full font size while the
    // two letters take 0.6 of it each: 12 + 12 + 20 = 44.
    EXPECT_FLOAT_EQ(font->CalculateTextWidth("ab\xE4\xB8\xAD"), 20 * 0.6f * 2 + 20);

    auto material = bundle->LoadAsset<engine::Material>("assets/game/materials/hero.mat");
    ASSERT_TRUE(material);
    ASSERT_TRUE(material->shader);
    EXPECT_EQ(material->shader, engine::Shader::Find("Test/Glow")); // the shader file registered its shader
    // The material file sets no queue of its own, so the value comes from the shader.
    EXPECT_EQ(material->renderQueue(), 3100);
    // The material refers to the picture by path and must get the very object loaded above, not a
    // second decode.
    EXPECT_EQ(material->mainTexture(), texture);
    EXPECT_EQ(material->mainTextureScale(), engine::Vector2(2, 2));
    EXPECT_EQ(material->color(), engine::Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(material->GetFloat("_Speed"), 3.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Glow"), 0.25f); // the shader's default
    EXPECT_TRUE(material->HasProperty("_Glow"));
    EXPECT_FALSE(material->HasProperty("_Missing"));

    auto mesh = bundle->LoadAsset<engine::Mesh>("assets/game/meshes/quad.mesh");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangles().size(), 6u);
    // The corners run from (0, 0, 0) to (2, 1, 0), so the middle is (1, 0.5, 0).
    EXPECT_EQ(mesh->bounds.center, engine::Vector3(1, 0.5f, 0));
    mesh->RecalculateNormals();
    // The first triangle has the edges (0, 1, 0) and (2, 1, 0) from its first corner. Their cross
    // product is (0, 0, -2), which normalizes to (0, 0, -1).
    EXPECT_EQ(mesh->normals[0], engine::Vector3(0, 0, -1)); // clockwise as seen by a camera looking along +z

    auto curve = bundle->LoadAsset<engine::AnimationCurveAsset>("assets/game/anim/bounce.curve");
    ASSERT_TRUE(curve);
    EXPECT_FLOAT_EQ(curve->length, 1.0f);
    // The curve loops after its last key, but a time exactly on that key must still give its value
    // 10 and not wrap round to 0.
    EXPECT_NEAR(curve->curve.Evaluate(1.0f), 10.0f, 1e-4);

    auto data = bundle->LoadAsset<engine::DataAsset>("assets/game/data/settings.asset");
    ASSERT_TRUE(data);
    // A container that sorts its keys would put "alpha" first.
    EXPECT_EQ(data->data().begin().key(), "zeta"); // keys keep their written order

    auto prefab = bundle->LoadAsset("assets/game/prefabs/hero.prefab", "GameObject");
    ASSERT_TRUE(prefab);
    // Prefabs are handed out as documents with their text unchanged; the bundle does not build an
    // object from them.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::DocumentAsset>(prefab)->text(), R"({"name":"Hero"})");

    // Each asset is decoded once and shared.
    EXPECT_EQ(bundle->LoadAsset<engine::Texture2D>("hero"), texture);
}

TEST_F(AssetBundleTest, NamesResolveByPathWithOrWithoutExtensionOrByFileName) {
    // The two button files differ only in extension, so a name without one is ambiguous until the
    // kind decides.
    auto bundle = AssetBundle::LoadFromMemory(BundleArchive::Write(
        "ui/main", {},
        {P("assets/ui/button.png", "Texture2D", assets_test::PngBytes(2, 2)),
         P("assets/ui/button.prefab", "GameObject", "{}"), P("assets/ui/words.txt", "TextAsset", "w")}));
    ASSERT_TRUE(bundle);
    struct Case {
        const char* name;
        const char* kind;
        const char* found; // the asset path, or "" for none
    };
    // Matching ignores case and accepts backslashes. A bare file name counts only without its
    // extension, a full path with or without it. Asking for a Sprite finds the picture, since
    // sprites are made from Texture2D entries.
    const Case cases[] = {
        {"assets/ui/words.txt", "", "assets/ui/words.txt"},
        {"Assets/UI/Words.TXT", "TextAsset", "assets/ui/words.txt"},
        {"assets/ui/words", "", "assets/ui/words.txt"},
        {"assets\\ui\\words.txt", "", "assets/ui/words.txt"},
        {"words", "TextAsset", "assets/ui/words.txt"},
        {"ui/words", "", ""}, // part of a path is not a name
        {"words.txt", "", ""},
        {"button", "GameObject", "assets/ui/button.prefab"},
        {"button", "Texture2D", "assets/ui/button.png"},
        {"assets/ui/button", "Sprite", "assets/ui/button.png"},
        {"assets/ui/button.png", "AudioClip", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " as " + c.kind);
        auto asset = bundle->LoadAsset(c.name, c.kind);
        EXPECT_EQ(static_cast<bool>(asset), c.found[0] != 0);
        // Contains takes no kind, so the picture asked for as an AudioClip is contained although
        // it cannot be loaded as one.
        EXPECT_EQ(bundle->Contains(c.name), c.found[0] != 0 || std::string(c.kind) == "AudioClip");
    }
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"assets/ui/button.png", "assets/ui/button.prefab", "assets/ui/words.txt"}));
    EXPECT_EQ(bundle->LoadAllAssets("Texture2D").size(), 1u);
    // The single picture answers for both kinds, yet the load of everything below gives three
    // assets, one per entry, without an extra sprite.
    EXPECT_EQ(bundle->LoadAllAssets<engine::Sprite>().size(), 1u);
    EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);
}

TEST_F(AssetBundleTest, ScenesAreFoundByNameAcrossLoadedBundles) {
    auto bundle = AssetBundle::LoadFromMemory(GameBundle());
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Assets/Game/Scenes/Level1.scene"});
    // The scene's document lies in the archive like any other payload, but it must be neither
    // listed nor loadable as an asset.
    for (const auto& n : bundle->GetAllAssetNames()) EXPECT_NE(n, "assets/game/scenes/level1.scene");
    EXPECT_FALSE(bundle->LoadAsset("level1"));

    std::string path;
    // A static search through the loaded bundles, so the caller need not know which one holds the
    // scene. The path comes back in its original case.
    EXPECT_EQ(AssetBundle::FindSceneDocument("Level1", &path), R"({"scene":"Level1"})");
    EXPECT_EQ(path, "Assets/Game/Scenes/Level1.scene");
    // The search ignores case, and the next line shows that a full path works without its
    // extension.
    EXPECT_TRUE(AssetBundle::FindSceneDocument("level1"));
    EXPECT_TRUE(AssetBundle::FindSceneDocument("Assets/Game/Scenes/Level1"));
    EXPECT_FALSE(AssetBundle::FindSceneDocument("Level2"));
    bundle->Unload(false);
    // Unloading takes the scene out of the search even though this test still holds the bundle
    // pointer.
    EXPECT_FALSE(AssetBundle::FindSceneDocument("Level1"));
}

TEST_F(AssetBundleTest, UnloadTrueDestroysHandedOutAssetsUnloadFalseKeepsThem) {
    for (bool unloadAll : {false, true}) {
        SCOPED_TRACE(unloadAll ? "Unload(true)" : "Unload(false)");
        // Loaded afresh on each pass, which also needs the Unload of the first pass to have
        // released the name.
        auto bundle = AssetBundle::LoadFromMemory(GameBundle());
        ASSERT_TRUE(bundle);
        auto texture = bundle->LoadAsset<engine::Texture2D>("hero");
        auto sprite = bundle->LoadAsset<engine::Sprite>("hero");
        ASSERT_TRUE(texture && sprite);
        // The shared pointers above keep the C++ objects in memory throughout, so a Ref that turns
        // null reports that the engine destroyed the object, not that its memory was freed.
        engine::Ref<engine::Texture2D> textureRef(texture.get());
        engine::Ref<engine::Sprite> spriteRef(sprite.get());
        engine::Ref<AssetBundle> bundleRef(bundle.get());

        bundle->Unload(unloadAll);
        EXPECT_EQ(textureRef.IsNull(), unloadAll);
        EXPECT_EQ(spriteRef.IsNull(), unloadAll);
        // The bundle itself is destroyed in both modes; the flag decides only about the assets it
        // handed out.
        EXPECT_TRUE(bundleRef.IsNull());
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
        if (!unloadAll) {
            EXPECT_EQ(texture->width(), 6); // still a working texture
        }

        test_support::LogCapture log;
        // The object can still be called through the shared pointer, and must answer with a logged
        // error instead of an asset.
        EXPECT_FALSE(bundle->LoadAsset("hero"));
        EXPECT_TRUE(log.HasError("unloaded"));
    }
}

TEST_F(AssetBundleTest, TheSameBundleCannotBeLoadedTwiceAtOnce) {
    auto dir = TempDir("twice");
    assets_test::WriteFile(dir / "game_all", GameBundle());
    auto first = AssetBundle::LoadFromFile(dir / "game_all");
    ASSERT_TRUE(first);
    {
        test_support::LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "game_all"));
        // The name is stored in the archive, so loading from memory collides with the bundle
        // loaded from a file.
        EXPECT_FALSE(AssetBundle::LoadFromMemory(GameBundle())); // the same bundle by name
        EXPECT_TRUE(log.HasError("already loaded"));
    }
    // The refused attempts must not have added or replaced an entry.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    first->Unload(false);
    EXPECT_TRUE(AssetBundle::LoadFromFile(dir / "game_all"));
}

TEST_F(AssetBundleTest, AsynchronousLoadsFinishOnTheNextPoll) {
    auto dir = TempDir("async");
    assets_test::WriteFile(dir / "game_all", GameBundle());
    auto request = AssetBundle::LoadFromFileAsync(dir / "game_all");
    bool completed = false;
    // The callback refers to a local variable, so the operation has to complete while this test is
    // still running.
    request->OnCompleted([&](engine::AsyncOperation&) { completed = true; });
    {
        test_support::LogCapture log;
        // A queued load already reserves the file, even though nothing has been read for the
        // caller yet.
        EXPECT_FALSE(AssetBundle::LoadFromFile(dir / "game_all")); // already being loaded
        auto second = AssetBundle::LoadFromFileAsync(dir / "game_all");
        EXPECT_TRUE(log.HasError("already being loaded"));
        EXPECT_FALSE(request->IsDone());
        // The refused second request is queued like the first and counts here: it too finishes in
        // a poll, only without a bundle.
        EXPECT_EQ(engine::AssetAsyncQueue::Poll(), 2u);
        EXPECT_TRUE(second->IsDone());
        EXPECT_FALSE(second->assetBundle());
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(completed);
    auto bundle = request->assetBundle();
    ASSERT_TRUE(bundle);

    auto assetRequest = bundle->LoadAssetAsync("words", "TextAsset");
    std::shared_ptr<engine::AssetBundleRequest> chained;
    // The new load is started from within a callback, which runs while the queue is being polled.
    // It must be put off to the next round, or a chain of callbacks could keep one poll going.
    assetRequest->OnCompleted([&](engine::AsyncOperation&) { chained = bundle->LoadAllAssetsAsync("Texture2D"); });
    EXPECT_FALSE(assetRequest->IsDone());
    engine::AssetAsyncQueue::Poll();
    ASSERT_TRUE(assetRequest->IsDone());
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::TextAsset>(assetRequest->asset()));
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->IsDone()); // started during a poll: waits for the next one
    engine::AssetAsyncQueue::Poll();
    EXPECT_EQ(chained->allAssets().size(), 1u);

    auto late = bundle->LoadAssetAsync("words");
    // The bundle goes away while the request is still waiting. The request must complete all the
    // same, with no asset, so that whoever waits for it is not left hanging.
    bundle->Unload(false);
    engine::AssetAsyncQueue::Poll();
    EXPECT_TRUE(late->IsDone());
    EXPECT_FALSE(late->asset());
}

TEST_F(AssetBundleTest, CrcIsCheckedWhenGiven) {
    std::string bytes = GameBundle();
    uint32_t crc = engine::Crc32::Of(bytes);
    test_support::LogCapture log;
    // Flipping the lowest bit gives a checksum that is certain to differ. The refused load must
    // not hold on to the name, since the same bundle is loaded two lines below.
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes, crc ^ 1));
    EXPECT_TRUE(log.HasError("CRC"));
    EXPECT_TRUE(AssetBundle::LoadFromMemory(bytes, crc));
}

class DamagedBundleTest : public assets_test::AssetTest {};

TEST_F(DamagedBundleTest, TruncatedBundlesAreRefused) {
    std::string bytes = GameBundle();
    for (int eighth = 0; eighth < 8; ++eighth) {
        SCOPED_TRACE(eighth);
        test_support::LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes.substr(0, bytes.size() * eighth / 8)));
        // Exactly one error for each refusal, so a failing load neither stays silent nor reports
        // the same damage several times.
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    // One missing byte at the end is enough; the header and index are whole here, so only
    // comparing sizes with the file can notice it.
    EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes.substr(0, bytes.size() - 1)));
}

TEST_F(DamagedBundleTest, HeaderAndIndexDamageIsRefused) {
    std::string good = BundleArchive::Write("b", {}, {P("a.txt", "TextAsset", "abc")});
    // Builds the archive layout by hand: the magic, the index length as four little-endian bytes,
    // the index as JSON, then the payload. Offsets in the index count from the start of the
    // payload, which is three bytes long by default.
    auto withIndex = [](const std::string& index, const std::string& payload = "abc") {
        std::string out(BundleArchive::MAGIC);
        assets_test::PutLE(out, static_cast<uint32_t>(index.size()), 4);
        return out + index + payload;
    };
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string hugeIndex = good;
    // Byte 8 is the lowest of the length, so the header now claims an index of at least 255 bytes.
    hugeIndex[8] = '\xff';
    // The ranges are checked against the three payload bytes: offset 1 with size 3 ends at 4. In
    // the overflowing case 2 + 18446744073709551615 wraps to 1 in 64 bits, so a plain test of the
    // sum would let it pass. Offset 9 is refused even though its size is 0.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"bad magic", badMagic},
        {"index longer than the file", hugeIndex},
        {"index not JSON", withIndex("{not json")},
        {"index not an object", withIndex("[1,2]")},
        {"no name", withIndex(R"({"assets":[]})")},
        {"no asset list", withIndex(R"({"name":"b"})")},
        {"entry past the end", withIndex(R"({"name":"b","assets":[{"path":"a","kind":"TextAsset","offset":1,"size":3}]})")},
        {"offset past the end", withIndex(R"({"name":"b","assets":[{"path":"a","kind":"TextAsset","offset":9,"size":0}]})")},
        {"overflowing size",
         withIndex(R"({"name":"b","assets":[{"path":"a","kind":"TextAsset","offset":2,"size":18446744073709551615}]})")},
        {"negative offset", withIndex(R"({"name":"b","assets":[{"path":"a","kind":"TextAsset","offset":-1,"size":1}]})")},
        {"upper-case path", withIndex(R"({"name":"b","assets":[{"path":"A","kind":"TextAsset","offset":0,"size":1}]})")},
        {"duplicate entry",
         withIndex(R"({"name":"b","assets":[{"path":"a","kind":"T","offset":0,"size":1},{"path":"a","kind":"T","offset":1,"size":1}]})")},
        {"scene without document", withIndex(R"({"name":"b","scenes":["S.scene"],"assets":[]})")},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        test_support::LogCapture log;
        EXPECT_FALSE(AssetBundle::LoadFromMemory(bytes));
        // As with truncation, each damaged form is reported once.
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

TEST_F(DamagedBundleTest, FlippedIndexBytesNeverCrash) {
    std::string bytes = GameBundle();
    // The casts to unsigned keep bytes above 127 from turning negative before the shift. The three
    // lower bytes are enough for any index under 16 MiB.
    uint32_t indexSize = static_cast<uint8_t>(bytes[8]) | static_cast<uint8_t>(bytes[9]) << 8 |
                         static_cast<uint8_t>(bytes[10]) << 16;
    int refused = 0;
    for (std::size_t at = BundleArchive::HEADER_SIZE; at < BundleArchive::HEADER_SIZE + indexSize; ++at) {
        std::string damaged = bytes;
        // Two bits are flipped, so the byte always changes. A quote, 0x22, becomes the control
        // character 0x03 and breaks the JSON, while a letter inside a string may become another
        // printable character and still parse.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x21);
        auto bundle = AssetBundle::LoadFromMemory(std::move(damaged));
        if (!bundle) {
            ++refused;
            continue;
        }
        // What still parses must still load safely, asset by asset.
        bundle->LoadAllAssets();
        // Sprites use the picture's settings, such as rect and border, which the plain load of
        // each entry need not touch.
        bundle->LoadAllAssets("Sprite");
        AssetBundle::FindSceneDocument("Level1");
        // Releases the name and the assets, otherwise the next damaged copy could be refused as
        // already loaded and the count would mean nothing.
        bundle->Unload(true);
    }
    // Guards the loop itself: if most damage were accepted, the index would hardly be checked at
    // all.
    EXPECT_GT(refused, static_cast<int>(indexSize) / 2);
}

} // namespace

namespace {

// What one run loads, registers and queues is gone in the next; property ids stay the process's.
TEST(AssetRunStateTest, ANewRuntimeStartsWithoutWhatTheLastOneLoaded) {
    // This test has no fixture, because it must create and end the runtimes itself. It therefore
    // also makes its own folder and removes it at the end.
    engine::Log::SetConsoleEcho(false);
    auto dir = assets_test::MakeTempDir("runs");
    assets_test::WriteFile(dir / "game_all", GameBundle());
    // Kept outside the block, since the id has to be compared after the first runtime has gone.
    int tintId = -1;
    {
        engine::Runtime first;
        engine::Resources::SetRoot(dir);
        engine::Resources::Register("Words/hello", std::make_shared<engine::TextAsset>("hello", "hi"));
        ASSERT_TRUE(AssetBundle::LoadFromMemory(GameBundle()));
        ASSERT_TRUE(engine::Shader::Find("Test/Glow")); // registered by the bundle
        engine::Resources::LoadAsync("Words/hello");
        AssetBundle::LoadFromFileAsync(dir / "game_all");
        // Neither load is polled, so both are still waiting when the first runtime ends with this
        // block.
        EXPECT_EQ(engine::AssetAsyncQueue::PendingCount(), 2u);
        tintId = engine::Shader::PropertyToID("_RunTint");
    }
    engine::Runtime second;
    // An empty path is the starting value, so the folder set in the first run is forgotten.
    EXPECT_EQ(engine::Resources::Root(), std::filesystem::path());
    EXPECT_EQ(engine::Resources::Load("Words/hello"), nullptr);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_EQ(engine::Shader::Find("Test/Glow"), nullptr);
    EXPECT_TRUE(engine::Shader::Find("Sprites/Default")) << "the built-in shaders are back";
    EXPECT_EQ(engine::AssetAsyncQueue::PendingCount(), 0u);
    auto again = AssetBundle::LoadFromFileAsync(dir / "game_all");
    // Exactly one: a count of three would mean the two abandoned loads had been carried over.
    EXPECT_EQ(engine::AssetAsyncQueue::Poll(), 1u);
    EXPECT_TRUE(again->assetBundle()) << "the last run's load in flight does not block this one";
    // The id was handed out under the first runtime and must still give its name, so ids stored by
    // callers stay usable across runs.
    EXPECT_EQ(engine::Shader::PropertyNameFromID(tintId), "_RunTint");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
