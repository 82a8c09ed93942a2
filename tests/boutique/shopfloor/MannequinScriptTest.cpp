// What the shop floor's scripts reach of a mannequin: its methods, its fields and those of the movable base.
#include <string>

#include "tests/boutique/shopfloor/MannequinFixture.h"

namespace {

using namespace shopfloortest;

// Runs one script that dresses, places, selects and empties a mannequin built in C++, then checks
// from C++ what the script left behind. The steps build on each other: the record supplies the
// coins, the dictionary entry puts the mannequin on the floor, and the selection makes it the
// tool's target for the final click.
class MannequinScriptTest : public MannequinFixture {};

TEST_F(MannequinScriptTest, ScriptsDressPlaceSelectAndCollectThroughTheMannequin) {
    MakeCounter();
    // Built bare rather than with PlaceMannequin, since the script sets the outfit, record and
    // dictionary entry itself.
    Mannequin* m = MakeMannequin(Vector3(0, 0, 0));
    ShopScript script;
    LuaState& lua = script.lua;
    lua.SetGlobal("m", m);
    lua.SetGlobal("scene", scene);
    // The record text carries 2 coins, so two lie there after SetData and the total is 2 once they
    // are collected without flight. Its left reach point, x -2, replaces the template's -3.
    const LuaCallResult r = lua.DoString(R"(
        local record = MannequinData()
        record:GetDataFromPref("1|P001:Mannequin:001|(0, 0, 0)|(-1, 0, 0)|(1, 0, 0)|0|-1|7|2|(-2, 0, 0)|(2, 0, 0)|P002:Clothes:005|TemporaryPath|10")
        m:SetSpritePath("Pictures/mannequin.png|P002:Clothes:005#Pictures/a0.png#Pictures/a1.png")
        local clothes = GameDataManager.CastNumberToEItemType(2)
        assert(#m.ExistedDecoSpritePathDic[clothes] == 2)
        assert(m.ExistedDecoSpritePathDic[clothes][1] == "Pictures/a1.png", "a live list counts from 0")
        m:SetData(record)
        scene.MovableDecorationDic[record] = m
        assert(m.MannequinData == record and m.MovableDecorationData == nil)
        assert(m.CoinList.Count == 2, "the unpaid coins lie there")
        assert(m.IsCreated and m.IsSetted)
        assert(m.LeftGuestReachPos.localPosition.x == -2)
        assert(m.DressOriginLocalPoses[0].y == 0.5)
        assert(m.LoadedExitedDecoCount == 0)
        entered = 0
        m.OnEnterMannequin = function() entered = entered + 1 end
        m:Unlock()
        m:ManuallySelectThis()
        assert(scene.DecorationTool.Target == m)
        m:CollectCoin(false)
        assert(record.RemainedCoinCount == 0)
        assert(GameDataManager.Instance.Coin == 2)
        m:LoadExistedDecoSprites()
        m:GuestBuyRemoveAllDecoSprites()
        assert(m.Clothes.sprite == nil)
        assert(m.RemainedSuitCountTxt ~= nil and m.CoinTouchArea ~= nil and m.CoinTouchAreaCollider2D ~= nil)
        assert(m.Dress_DA ~= nil and m.EmptyHint ~= nil and m.AddDecoBtn ~= nil and m.AddDecoImage ~= nil)
        m.LoadedExitedDecoCount = 4
        local made = Mannequin()
        assert(made.MannequinData == nil and made.CoinList.Count == 0)
        made:SetData(DecorationData())
        assert(made.MannequinData == nil, "only a mannequin record is taken")
    )");
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    EXPECT_EQ(m->LoadedExitedDecoCount, 4);
    ASSERT_TRUE(m->OnEnterMannequin);
    Frame();
    // The hook is a Lua function, so the script's state must still be alive here. It starts
    // entered at 0, so one click must give exactly 1.
    Tool()->EnterBtn->onClick.Invoke();
    EXPECT_EQ(lua.GetGlobal<int>("entered"), 1) << "a legal mannequin raises the script's hook";
}

} // namespace
