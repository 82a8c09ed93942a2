// The picture component, the sprite sheet and the texture cache as scripts reach them, in a real interpreter.
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "tests/packages/dynamic/DynamicTestSupport.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using dynamic_test::DynamicFixture;
using dynamic_test::Pic;

class DynamicScriptTest : public DynamicFixture {};

// Runs one script that uses the manager, a sheet and two components in turn, then checks from C++
// what the script's objects still hold in the cache.
TEST_F(DynamicScriptTest, ScriptsShowPicturesThroughTheCache) {
    // Both lists are needed: the script mixes engine classes such as Rect, SceneObject and Image
    // with the package's own.
    scripttest::ScriptClassTest script([](engine::lua::ClassList& c) {
        engine::AddEngineClasses(c);
        AddPackageClasses(c);
    });
    // The paths go in as globals, so the script and the Count calls below name the same cache
    // entries.
    script.lua.SetGlobal("WIDE", Pic("wide"));
    script.lua.SetGlobal("SMALL", Pic("small"));
    // The script returns its own reference through RemoveTexture before the components take
    // theirs. Indices count from 0 here, unlike Lua tables: RectAt(1) is the second sprite. The
    // offset of -50 fits a trim rectangle left at its default, centre 0, less half the original
    // width of 100. AddComponent is tried with a class and with a class name.
    script.Exec(R"(
        local M = DynamicAssetManager.Instance
        assert(DynamicAssetManager.isAutoCallEngineReleaseEnabled == true)
        DynamicAssetManager.isAutoCallEngineReleaseEnabled = false
        assert(DynamicAssetManager.isAutoCallEngineReleaseEnabled == false)
        assert(DynamicAssetManager.transparentSprite.name == "transparentSprite")
        local t = M:GetTexture(WIDE, false, "script")
        assert(t.width == 200 and t.height == 100)
        M:RemoveTexture(WIDE, false)
        assert(M:LogStatusInfo():find("References: 0 <%-%- ", 1) ~= nil, M:LogStatusInfo())
        M.logDetails = true
        assert(M.logDetails)
        M:DisposeDynamicAsset()

        local data = DynamicAssetData()
        data.path = WIDE
        data:Add("hat", Rect(10, 10, 50, 40), "g")
        data:Add("red hat", Rect(0, 0, 8, 8), "g")
        assert(data.Count == 2 and data:Contains("hat") and not data.IsTrimValid)
        assert(data:GetListOfSprites("RED").Count == 1)
        assert(data:RectAt(1).name == "red hat" and data:RectAt(5) == nil)
        assert(data.sprites[0].pivot.x == 0.5)
        data.trimInfo = TrimInfo()
        data.trimInfo.originWidth = 100
        data.trimInfo.originHeight = 50
        assert(data.IsTrimValid)

        local go = SceneObject("pic")
        local image = go:AddComponent(Image)
        local da = go:AddComponent(DynamicAsset)
        da.dynamicAssetData = data
        da.spriteName = "hat"
        assert(da.spriteName == "hat" and da.assetData == data)
        assert(image.sprite.texture == da.mainTexture and image.sprite.rect.width == 50)
        assert(da.rect.height == 40 and da.pivot.x == 0.5 and da.offset.x == -50)
        assert(da.currentPath == WIDE and da.target == image)
        assert(not da:IsSkeleton() and not da:IsSkeletonUI())
        local sprite = da:CreateSprite(true)
        assert(sprite.name == "hat")
        da.spriteName = ""
        assert(image.sprite == nil)

        local raw = SceneObject("raw")
        local rawImage = raw:AddComponent(RawImage)
        local rda = raw:AddComponent("DynamicAsset")
        rda.targetPath = SMALL
        rda:LoadTexture(true)
        assert(rawImage.texture == rda.mainTexture and rda.mainTexture.width == 16)
    )");
    Step(3);
    // The forced load and the three frames after it still add up to one reference.
    EXPECT_EQ(Count("small"), 1);
    // Clearing the sprite name emptied the image, yet the component keeps its reference to the
    // picture.
    EXPECT_EQ(Count("wide"), 1);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

} // namespace
