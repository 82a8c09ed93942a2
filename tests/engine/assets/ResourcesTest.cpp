/*
 * Checks how assets are found, cached and released by their path below a root folder. The fixture
 * writes a small tree of files and points Resources at it, and the tests then load by path and
 * kind and compare the answers by type, pointer or instance id. A loaded asset is shared: a
 * sprite, a material and a direct load must hand out the same texture object. Later tests cover
 * assets registered from code, which win over files of the same path, and the cache, which lets go
 * of assets on request while their holders keep them alive. An asynchronous load finishes only
 * once the queue is polled.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DocumentAsset.h"
#include "engine/assets/Material.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/TextAsset.h"

namespace {

using engine::Resources;

// Builds the same tree for every test, so the counts and names expected below depend on the files
// written here; another file can change the LoadAll results.
class ResourcesTest : public assets_test::AssetTest {
protected:
    // The base SetUp runs first, then the files are written, and the root is set last, so it is
    // complete whether Resources scans it at once or at the first load.
    void SetUp() override {
        AssetTest::SetUp();
        m_root = TempDir("resources");
        using assets_test::WriteFile;
        // Two files share one path without extension, so the requested kind has to choose between
        // the prefab and the picture.
        WriteFile(m_root / "UI/UI Root.prefab", R"({"name":"UI Root"})");
        WriteFile(m_root / "UI/UI Root.png", assets_test::PngBytes(2, 2));
        WriteFile(m_root / "words.txt", "a=b");
        WriteFile(m_root / "Textures/Brush.png", assets_test::PngBytes(8, 4));
        // The settings beside the picture cut a 4 x 4 sprite from the left half of the 8 x 4
        // texture, with the pivot at the middle of the bottom edge.
        WriteFile(m_root / "Textures/Brush.png.meta.json",
                  R"({"rect":{"x":0,"y":0,"width":4,"height":4},"pivot":{"x":0.5,"y":0},"pixelsPerUnit":4})");
        WriteFile(m_root / "Textures/none_texture.png", assets_test::PngBytes(1, 1));
        // One channel at 100 samples a second with 16 bits each: 100 bytes are 50 samples, or 0.5
        // seconds, the length the asynchronous test expects.
        WriteFile(m_root / "Sounds/click.wav", assets_test::WavBytes(1, 100, 16, std::string(100, '\0')));
        WriteFile(m_root / "Shaders/tint.shader", R"({"name":"Test/Tint","renderQueue":3000})");
        // The shader is referred to by its declared name, the texture by its resource path without
        // extension.
        WriteFile(m_root / "Materials/tinted.mat", R"({"shader":"Test/Tint","textures":{"_MainTex":"Textures/Brush"}})");
        WriteFile(m_root / "SettingAsset.asset", R"({"IsNeedHotFix":false})");
        WriteFile(m_root / "README.md", "not an asset");
        Resources::SetRoot(m_root);
    }
    std::filesystem::path m_root;
};

// An empty kind accepts whatever the path finds; a given kind must match, even if the path itself
// exists.
TEST_F(ResourcesTest, PathsWithoutExtensionFindTheFileThatServesTheKind) {
    struct Case {
        const char* path;
        const char* kind;
        const char* type; // what the answer must be
    };
    // Rows with an empty type must find nothing: a wrong kind, a folder, an unserved extension, a
    // settings file, a path out of the root, an absolute path and an empty one. Case is ignored in
    // "ui/ui root". Without a kind, "UI Root.png" beats "UI Root.prefab" because 'n' sorts before
    // 'r'.
    const Case cases[] = {
        {"words", "", "TextAsset"},
        {"words", "TextAsset", "TextAsset"},
        {"words.txt", "", "TextAsset"},
        {"UI/UI Root", "GameObject", "GameObject"},
        {"UI/UI Root", "Texture2D", "Texture2D"},
        {"UI/UI Root", "Sprite", "Sprite"},
        {"UI/UI Root", "", "Texture2D"}, // the first of the files by name
        {"ui/ui root", "GameObject", "GameObject"},
        {"Sounds/click", "AudioClip", "AudioClip"},
        {"SettingAsset", "DataAsset", "DataAsset"},
        {"words", "AudioClip", ""},
        {"UI", "", ""},
        {"README", "", ""},
        {"Textures/Brush.png.meta", "", ""},
        {"missing/thing", "", ""},
        {"../words", "", ""},
        {"/words", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " as " + c.kind);
        auto asset = Resources::Load(c.path, c.kind);
        // A row that expects nothing must stop here, since the checks below dereference the asset.
        if (c.type[0] == 0) {
            EXPECT_FALSE(asset);
            continue;
        }
        ASSERT_TRUE(asset);
        EXPECT_EQ(engine::AssetKindRegistry::KindOf(*asset), c.type);
    }
    EXPECT_EQ(Resources::Load<engine::TextAsset>("words")->text(), "a=b");
    // The asset is named after its file without the extension.
    EXPECT_EQ(Resources::Load<engine::TextAsset>("words")->name, "words");
}

TEST_F(ResourcesTest, SpritesTakeTheirImportSettingsAndShareTheTexture) {
    auto sprite = Resources::Load<engine::Sprite>("Textures/Brush");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect, engine::Rect(0, 0, 4, 4));
    EXPECT_EQ(sprite->pivot, engine::Vector2(0.5f, 0));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 4.0f);
    // Equal pointers show that the sprite refers to the cached texture and has not decoded a
    // second one.
    EXPECT_EQ(sprite->texture, Resources::Load<engine::Texture2D>("Textures/Brush"));
    auto whole = Resources::Load<engine::Sprite>("Textures/none_texture");
    ASSERT_TRUE(whole);
    // This picture has no settings file, so the sprite covers the whole 1 x 1 texture.
    EXPECT_EQ(whole->rect, engine::Rect(0, 0, 1, 1));
}

TEST_F(ResourcesTest, ShadersUnderTheRootAreFoundByNameAndMaterialsResolveTextures) {
    // Nothing has loaded the shader by path before this, so the lookup by name has to reach the
    // file under the root by itself.
    auto shader = engine::Shader::Find("Test/Tint");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->renderQueue, 3000);
    auto material = Resources::Load<engine::Material>("Materials/tinted");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shader, shader);
    EXPECT_EQ(material->mainTexture(), Resources::Load<engine::Texture2D>("Textures/Brush"));
    EXPECT_FALSE(engine::Shader::Find("Test/Nothing"));
    // No file in the tree declares this name, so finding it does not depend on the root's
    // contents.
    EXPECT_TRUE(engine::Shader::Find("Sprites/Default"));
}

TEST_F(ResourcesTest, LoadAllWalksAFolderSortedAndByKind) {
    auto textures = Resources::LoadAll<engine::Texture2D>("Textures");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0]->name, "Brush");
    EXPECT_EQ(textures[1]->name, "none_texture");
    // The folder matches in lower case too, and both pictures yield a sprite, with or without
    // settings.
    EXPECT_EQ(Resources::LoadAll("textures", "Sprite").size(), 2u);
    // Here an empty path means the whole tree, unlike in Load, where it finds nothing. words.txt
    // is the one text asset, as README.md does not count; the three textures are the UI picture
    // and the two in Textures.
    EXPECT_EQ(Resources::LoadAll("", "TextAsset").size(), 1u);
    EXPECT_EQ(Resources::LoadAll("", "Texture2D").size(), 3u);
    EXPECT_TRUE(Resources::LoadAll("../", "").empty());
}

TEST_F(ResourcesTest, RegisteredAssetsComeBeforeFiles) {
    auto text = std::make_shared<engine::TextAsset>("words", "from code");
    Resources::Register("words", text);
    EXPECT_EQ(Resources::Load("words"), text);
    // A registered path follows the same rules as a file: case and extension do not matter, and
    // the kind still has to match.
    EXPECT_EQ(Resources::Load("Words.txt", "TextAsset"), text);
    EXPECT_FALSE(Resources::Load("words", "Texture2D"));

    auto panel = std::make_shared<engine::DocumentAsset>("Dialog", "GameObject", "{}");
    Resources::Register("Panels/Dialog", panel);
    EXPECT_EQ(Resources::Load("Panels/Dialog", "GameObject"), panel);
    // No Panels folder exists on disk, so the single result is the registered asset.
    EXPECT_EQ(Resources::LoadAll("Panels", "GameObject").size(), 1u);

    // With the registration gone, the same path falls through to the file again.
    Resources::Unregister("words");
    EXPECT_EQ(Resources::Load<engine::TextAsset>("words")->text(), "a=b");
}

TEST_F(ResourcesTest, UnusedAssetsAreDroppedAndHeldOnesKept) {
    auto held = Resources::Load<engine::Texture2D>("Textures/Brush");
    int heldId = held->GetInstanceID();
    // Only the id is kept. The returned pointer dies with this statement, which leaves the cache
    // as the holder. Ids are compared later because a new object could reuse a freed address.
    int droppedId = Resources::Load("words")->GetInstanceID();
    auto sprite = Resources::Load<engine::Sprite>("Textures/none_texture"); // holds its texture
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::Load<engine::Texture2D>("Textures/Brush")->GetInstanceID(), heldId);
    EXPECT_NE(Resources::Load("words")->GetInstanceID(), droppedId);
    EXPECT_EQ(Resources::Load<engine::Texture2D>("Textures/none_texture"), sprite->texture);

    // With both holders gone, the textures have no user left, and the second pass may drop them.
    held.reset();
    sprite.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::CachedCount(), 1u); // the shader file: the shader registry holds it
}

TEST_F(ResourcesTest, UnloadingOneAssetDropsOnlyTheCachesHold) {
    auto held = Resources::Load<engine::Texture2D>("Textures/Brush");
    auto words = Resources::Load("words");
    auto text = std::make_shared<engine::TextAsset>("said", "from code");
    Resources::Register("said", text);
    ASSERT_EQ(Resources::Load("said"), text);
    Resources::UnloadAsset(held.get());
    Resources::UnloadAsset(text.get());
    Resources::UnloadAsset(nullptr);
    // The old texture is still held, so its address cannot be reused and different pointers prove
    // a fresh load.
    EXPECT_NE(Resources::Load<engine::Texture2D>("Textures/Brush"), held) << "read again";
    EXPECT_EQ(held->width(), Resources::Load<engine::Texture2D>("Textures/Brush")->width()) << "the holder keeps its own";
    EXPECT_EQ(Resources::Load("words"), words) << "other assets stay cached";
    EXPECT_EQ(Resources::Load("said"), text) << "registered assets stay";
}

TEST_F(ResourcesTest, LoadAsyncCompletesOnPoll) {
    auto request = Resources::LoadAsync("Sounds/click", "AudioClip");
    // The request must stay open until the queue is polled, and a single poll must complete it.
    EXPECT_FALSE(request->IsDone());
    engine::AssetAsyncQueue::Poll();
    ASSERT_TRUE(request->IsDone());
    auto clip = std::dynamic_pointer_cast<engine::AudioClip>(request->asset());
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

} // namespace
