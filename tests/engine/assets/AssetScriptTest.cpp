// The asset classes as scripts see them: pictures edited and encoded, loads by kind name or class table.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AssetAsyncQueue.h"
#include "engine/assets/AssetClasses.h"
#include "engine/assets/BundleArchive.h"
#include "engine/lua/ClassList.h"
#include "engine/math/MathClasses.h"
#include "tests/support/ScriptClassTest.h"

namespace {

// The scripts here build colours, rects and vectors as well as assets, so both sets of classes go
// into the one script state.
void AddMathAndAssets(engine::lua::ClassList& classes) {
    engine::AddMathClasses(classes);
    engine::AddAssetClasses(classes);
}

// AssetTest brings the runtime and the temp folders, ScriptClassTest the script state with Exec
// and ExecFails. Bases are destroyed in reverse order, so the script state goes before the runtime
// does.
class AssetScriptTest : public assets_test::AssetTest, public scripttest::ScriptClassTest {
protected:
    AssetScriptTest() : ScriptClassTest(&AddMathAndAssets) {}
};

// Edited pixels go through PNG bytes into a second texture, which starts at 1x1 and takes the size
// of the picture it loads. The sprite part then cuts a 2x2 rect out of the 4x2 texture, while a
// 9x9 rect does not fit and gives nil.
TEST_F(AssetScriptTest, PixelsRoundTripThroughPng) {
    // Pixel lists count from 0, row by row, so (1, 1) in a texture 4 wide is 1 * 4 + 1 = 5. An
    // alpha of 0.5 comes back as 128, as 0.5 * 255 = 127.5 rounds up. With Clamp, x = 9 reads the
    // last column, 3. The texel size is 1/4 by 1/2.
    Exec(R"(
        local t = Texture2D(4, 2)
        assert(t.width == 4 and t.height == 2 and t.format == TextureFormat.RGBA32 and t.isReadable)
        assert(t:GetPixel(0, 0) == Color.clear)
        t:SetPixel(1, 1, Color.red)
        t:SetPixel(3, 0, Color(0, 0, 1, 0.5))
        t:Apply()
        assert(t:GetPixel(1, 1) == Color.red)
        local png = t:EncodeToPNG()
        assert(png:sub(2, 4) == "PNG")
        local u = Texture2D(1, 1)
        assert(u:LoadImage(png))
        assert(u.width == 4 and u.height == 2 and u:GetPixel(1, 1) == Color.red)
        assert(u:GetPixel32(3, 0) == Color32(0, 0, 255, 128))
        assert(not u:LoadImage("not a picture") and u.width == 4, "a failed decode keeps the texture")
        u.wrapMode = TextureWrapMode.Clamp
        u.filterMode = FilterMode.Point
        assert(u.wrapMode == TextureWrapMode.Clamp and u:GetPixel(9, 1) == u:GetPixel(3, 1))
        local pixels = u:GetPixels()
        assert(pixels.Count == 8 and pixels[5] == Color.red)
        pixels[5] = Color.green
        u:SetPixels(pixels)
        assert(u:GetPixel(1, 1) == Color.green and u.texelSize == Vector2(0.25, 0.5))

        local s = Sprite.Create(t, Rect(0, 0, 2, 2), Vector2(0.5, 0))
        assert(s.texture == t and s.rect == Rect(0, 0, 2, 2) and s.pivot == Vector2(0.5, 0))
        assert(s.pixelsPerUnit == 100 and s.triangles.Count == 6)
        assert(Sprite.Create(t, Rect(0, 0, 9, 9), Vector2.zero) == nil, "a rect outside the texture")
    )");
}

TEST_F(AssetScriptTest, LoadsTakeAKindNameOrAClassTable) {
    std::filesystem::path root = TempDir("script");
    assets_test::WriteFile(root / "words.txt", "a=b");
    assets_test::WriteFile(root / "Textures/Brush.png", assets_test::PngBytes(8, 4));
    assets_test::WriteFile(root / "Textures/Other.png", assets_test::PngBytes(2, 2));
    // Shader.Find goes by the "name" inside this JSON, "Test/Tint", and not by the file's path. A
    // new material reads 0.25 for _Glow from the default given here.
    assets_test::WriteFile(root / "Shaders/tint.shader",
                           R"({"name":"Test/Tint","properties":{"_Glow":{"type":"Float","default":0.25}}})");
    engine::Resources::SetRoot(root);
    // Resource names leave out the extension. One PNG can be loaded as a texture or as a sprite,
    // and a kind that does not fit the file gives nil, not an error. The request is a Lua global
    // so that the later script can still reach it; its asset stays nil until the queue is polled.
    Exec(R"(
        assert(Resources.Load("words").text == "a=b")
        assert(Resources.Load("words", TextAsset).bytes == "a=b")
        assert(Resources.Load("Textures/Brush", Texture2D).width == 8)
        assert(Resources.Load("Textures/Brush", "Sprite").rect.width == 8)
        assert(Resources.Load("Textures/Brush", TextAsset) == nil)
        assert(Resources.LoadAll("Textures", Texture2D).Count == 2)
        request = Resources.LoadAsync("words", TextAsset)
        assert(request.asset == nil)
    )");
    // An argument that names no asset kind raises a script error, unlike a kind that merely does
    // not fit the file. Vector3 is a class but not an asset, {} is a table but not a class, and 5
    // is neither a table nor a name.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Resources.Load('words', Vector3)", "Vector3 is not a kind of asset"},
        {"Resources.Load('words', {})", "a class table or a kind name expected"},
        {"Resources.Load('words', 5)", "kind name or class"},
    };
    for (const auto& [code, message] : refused) {
        std::string error = ExecFails(code);
        EXPECT_NE(error.find(message), std::string::npos) << code << ": " << error;
    }
    // No frames run in this test, so the queued load is finished by hand here.
    engine::AssetAsyncQueue::Poll();
    // A property can be reached by name or by the number from PropertyToID. The color and
    // mainTexture members are the same values as _Color and _MainTex, and they can be set although
    // the shader declares _Glow alone. A material made from another takes over its values.
    Exec(R"(
        assert(request.asset.text == "a=b")
        local shader = Shader.Find("Test/Tint")
        assert(shader ~= nil and Shader.Find("No/Such") == nil)
        local m = Material(shader)
        assert(m.shader == shader and m:GetFloat("_Glow") == 0.25 and m:HasProperty("_Glow"))
        m:SetFloat(Shader.PropertyToID("_Glow"), 2)
        assert(m:GetFloat("_Glow") == 2)
        m.color = Color.red
        assert(m.color == Color.red and m:GetColor("_Color") == Color.red)
        local brush = Resources.Load("Textures/Brush", Texture2D)
        m.mainTexture = brush
        assert(m:GetTexture("_MainTex") == brush)
        local copy = Material(m)
        assert(copy.mainTexture == brush and copy.color == Color.red)
    )");
}

TEST_F(AssetScriptTest, BundlesAndTheOtherAssetKinds) {
    // The sound is 500 bytes of 16-bit mono, so 250 samples, and at 1000 a second it lasts 0.25 s.
    // The curve runs from 0 to 1 and then loops, so its value at 1.5 equals the one at 0.5.
    std::vector<engine::BundleArchivePayload> payloads = {
        {"assets/game/words.txt", "TextAsset", "hello", nullptr},
        {"assets/game/hero.png", "Texture2D", assets_test::PngBytes(6, 4), nullptr},
        {"assets/game/tap.wav", "AudioClip", assets_test::WavBytes(1, 1000, 16, std::string(500, '\0')), nullptr},
        {"assets/game/bounce.curve", "AnimationCurve", R"({"keys":[[0,0],[1,10]],"postWrapMode":"Loop"})", nullptr},
        {"assets/game/settings.asset", "DataAsset", R"({"a":1})", nullptr},
    };
    // The archive is binary, so it is handed over as a Lua string value, which may hold zero
    // bytes, and not written into the script text.
    ASSERT_TRUE(lua.SetGlobal("bytes", engine::BundleArchive::Write("game/all", {}, payloads)));
    // Unload(true) destroys the assets while the script still holds them: IsNull turns true, and
    // reading a member raises an error that names the member and the class. The async load is
    // looked at before a poll, so its results are still empty. Objects made directly by the script
    // need no bundle; 100 samples at 1000 a second give the clip a length of 0.1 s.
    Exec(R"(
        local bundle = AssetBundle.LoadFromMemory(bytes)
        assert(bundle.isLoaded and bundle:Contains("assets/game/words.txt"))
        assert(bundle:GetAllAssetNames().Count == 5)
        local words = bundle:LoadAsset("words", TextAsset)
        assert(words.text == "hello")
        assert(bundle:LoadAsset("hero", "Texture2D").height == 4)
        assert(bundle:LoadAllAssets(Texture2D).Count == 1 and bundle:LoadAllAssets().Count == 5)
        local tap = bundle:LoadAsset("tap", AudioClip)
        assert(math.abs(tap.length - 0.25) < 1e-6 and tap.channels == 1 and tap.frequency == 1000)
        local bounce = bundle:LoadAsset("bounce", "AnimationCurve")
        assert(bounce.length == 1 and bounce.curve:Evaluate(1.5) == bounce.curve:Evaluate(0.5))
        assert(bounce.curve.postWrapMode == WrapMode.Loop and bounce:Find("none") == nil)
        assert(bundle:LoadAsset("settings", DataAsset).text == '{"a":1}')
        local ok, samples = tap:GetData(4, 0)
        assert(ok and samples.Count == 4 and samples[0] == 0)
        assert(AssetBundle.GetAllLoadedAssetBundles().Count == 1)
        assets = bundle:LoadAllAssetsAsync(TextAsset)
        assert(assets.asset == nil and assets.allAssets.Count == 0)
        bundle:Unload(true)
        assert(words:IsNull() and bundle:IsNull())
        local ok, message = pcall(function() return words.text end)
        assert(not ok and message:find("'text' of a destroyed TextAsset"), message)
        assert(AssetBundle.LoadFromMemory("junk") == nil)

        assert(TextAsset("hi").text == "hi")
        assert(math.abs(AudioClip.Create("beep", 100, 1, 1000).length - 0.1) < 1e-6)
        local font = Font("Main", 20)
        assert(font.fontSize == 20 and font:CalculateTextWidth("ab") == 20)
        local mesh = Mesh()
        mesh.vertices = {Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0)}
        mesh.triangles = {0, 1, 2}
        assert(mesh.vertexCount == 3 and mesh.triangles.Count == 3)
        mesh.triangles = {0, 1, 5}
        assert(mesh.triangles.Count == 3, "indices past the vertices change nothing")
        mesh:RecalculateBounds()
        assert(mesh.bounds.size == Vector3(1, 1, 0))
    )");
}

// Opening the bundle and loading from it are two separate async steps, and the second needs the
// result of the first, so the test polls twice. Values that pass from one script to the next are
// Lua globals.
TEST_F(AssetScriptTest, BundleLoadsFinishOnALaterPoll) {
    std::vector<engine::BundleArchivePayload> payloads = {{"assets/game/words.txt", "TextAsset", "hello", nullptr}};
    std::filesystem::path file = TempDir("bundle") / "game_all";
    assets_test::WriteFile(file, engine::BundleArchive::Write("game/all", {}, payloads));
    // Passing the path as a value means that no character in it needs escaping in the script
    // source.
    ASSERT_TRUE(lua.SetGlobal("file", file.string()));
    Exec(R"(
        opening = AssetBundle.LoadFromFileAsync(file)
        assert(opening.assetBundle == nil)
    )");
    engine::AssetAsyncQueue::Poll();
    // The first poll has opened the bundle. Opening the same file again while it is loaded gives
    // nil and not a second handle. Both loads started here wait for the next poll.
    Exec(R"(
        bundle = opening.assetBundle
        assert(bundle ~= nil and AssetBundle.LoadFromFile(file) == nil, "the same bundle is not loaded twice")
        loading = bundle:LoadAssetAsync("words", TextAsset)
        all = bundle:LoadAllAssetsAsync()
    )");
    engine::AssetAsyncQueue::Poll();
    // With Unload(false) the text stays readable, where Unload(true) would have made it a
    // destroyed object.
    Exec(R"(
        assert(loading.asset.text == "hello" and all.allAssets.Count == 1)
        bundle:Unload(false)
        assert(loading.asset.text == "hello", "unloading without the objects keeps them usable")
    )");
}

// Uses no fixture, and the script state gets the asset classes without the math ones, so the walk
// over every class covers the asset tables on their own.
TEST(AssetScriptClasses, EveryClassTableIsWalkableWithPairs) {
    // AssetTest::SetUp does not run for a plain TEST, so the log is kept off the console here.
    engine::Log::SetConsoleEcho(false);
    scripttest::ScriptClassTest assets(&engine::AddAssetClasses);
    assets.ExpectEveryClassWalkable();
    // Scripts may store these enum values as plain numbers, so the numbers themselves are checked.
    assets.Exec("assert(FilterMode.Trilinear == 2 and TextureWrapMode.MirrorOnce == 3 and SpriteMeshType.Tight == 1)");
}

} // namespace
