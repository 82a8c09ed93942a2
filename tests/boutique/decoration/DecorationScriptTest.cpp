// What the shop floor's scripts reach: constructors, placing saved decorations into the scene's table, the
// decoration fields, the floor's anchor map and the tool.
#include <string>

#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;

class DecorationScriptTest : public ShopFloorFixture {};

// The Lua chunk changes the scene and checks what holds at once; the C++ part then runs a frame
// and checks what the update makes of those changes.
TEST_F(DecorationScriptTest, ScriptsPlaceSavedDecorationsAndReachTheFloor) {
    MakeScene();
    MovableDecoration* d = MakeDecoration(Vector3(0, 0, 0));
    ShopScript script;
    LuaState& lua = script.lua;
    // Both globals refer to the objects the C++ side holds, so what the script sets can be read
    // back below through scene and d.
    lua.SetGlobal("scene", scene);
    lua.SetGlobal("deco", d);
    // A failing assert in the chunk raises a Lua error, which ends it and comes back in r. The
    // decoration gets its picture paths before its record. Its scale step is changed after
    // SetData, so the new scale shows only once a frame has run.
    const LuaCallResult r = lua.DoString(R"(
        local record = MovableDecorationData()
        record:GetDataFromPref("1|P001:MovableDecoration:001|(2, 1, 0)|(-1, 0, 0)|(1, 0, 0)|0|-1")
        deco:SetSpritePath("Pictures/deco.png|Pictures/deco_back.png")
        deco:SetData(record)
        scene.MovableDecorationDic[record] = deco
        assert(scene.MovableDecorationDic.Count == 1)
        assert(scene.MovableDecorationDic[record] == deco)
        assert(deco.IsCreated and deco.IsSetted and deco.IsResolvedIlegal)
        assert(deco.MovableDecorationData == record)
        assert(deco.Type == GameDataManager.CastNumberToEDecorationType(2))
        assert(deco.StandardScale == 1)
        deco.PerPosYScaleChange = 0.2
        deco:Unlock()
        assert(deco.CanBeOperated)
        deco:Lock()
        assert(not deco.CanBeOperated)
        assert(deco.IsLoadedSprites == MovableDecoration.ELoadSpriteStatus.NotLoaded)

        local top = scene.UINodeDic[P001Scene.EUINodeType.GameUI][P001Scene.EUINodeInnerNodeType.Screen_Top]
        assert(top.gameObject.name == "Screen_Top")
        assert(scene.DecorationTool ~= nil)
        scene.DecorationTool:Show()
        scene.MannequinMaxCount = 4
        assert(scene.ScrollRect.FollowScrollViewObjects == scene.FollowScrollViewObjects)

        local ground = Decoration()
        assert(ground.gameObject ~= nil)
        ground:SetData(DecorationData())
        assert(ground:GetMainSpritePath() == "")
        local made = MovableDecoration()
        assert(made.IsCreated == false)
        local view = CustomScrollRect()
        local pressed = 0
        view.OnClickDown = function() pressed = pressed + 1 end
        view:OnPointerDown(nil)
        assert(pressed == 1)
    )");
    // A fatal check, because after an error the rest of the chunk has not run and the checks below
    // would fail for reasons of no interest.
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    Frame();
    EXPECT_EQ(scene->MannequinMaxCount, 4);
    // The record's position (2, 1, 0) arrives as the local position. Its y of 1 is also what the
    // 0.2 step is multiplied by in the scale check.
    EXPECT_NEAR(d->transform()->localPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(d->transform()->localScale().x, 0.8f, 1e-5f) << "1 - 1 x 0.2";
    // The script saw NotLoaded right after SetData; the frame in between is what brings the
    // pictures in.
    EXPECT_EQ(d->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);
}

} // namespace
