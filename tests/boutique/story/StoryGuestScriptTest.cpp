// What the shop floor's scripts reach of the story guest: the constructor, the set-up, the status as a
// property (with its hook) and as a plain value (without), the fields, the outfit table and the load failures.
#include "tests/boutique/story/StoryGuestFixture.h"

namespace {

using namespace storytest;

// Drives the story guest from Lua and then checks from C++ what reached it. The guest and the shop
// floor are handed over as globals of a script state that lives only as long as the test body. One
// test goes through fields, statuses, loads and callbacks, the other starts and breaks off a
// slide.
class StoryGuestScriptTest : public StoryGuestFixture {};

TEST_F(StoryGuestScriptTest, ScriptsDriveTheGuestThroughItsFields) {
    MakeGuest();
    ShopScript script;
    script.lua.SetGlobal("guest", guest);
    script.lua.SetGlobal("scene", scene);
    // Writing StoryGuestStatus runs the transition and writing StoryGuestStatusValue only stores
    // the number. The script puts None in place before each Delay, because setting the status the
    // guest already has does nothing.
    const LuaCallResult r = script.lua.DoString(R"(
        local S = StoryGuest.EStoryGuestStatus
        assert(scene.StoryGuest == guest)
        assert(S.None == guest.StoryGuestStatus and S.SlideOut ~= nil and StoryGuest.EScreenSize.Narrow ~= nil)
        guest.StoryGuestStatusValue = S.Setted
        assert(guest.StoryGuestStatus == S.Setted)
        guest.StoryGuestStatusValue = S.None
        guest.StoryGuestStatus = S.Delay
        local start = guest.SlideStartLocalPoses[0] -- the 1920 x 1080 screen is wide
        assert(guest.transform.localPosition.x == start.x, "the hook placed the guest")
        guest.StoryGuestStatusValue = S.None
        guest.transform.localPosition = Vector3(1, 2, 0)
        guest.StoryGuestStatusValue = S.Delay
        assert(guest.transform.localPosition.x == 1, "the plain value runs no hook")
        guest.DelayTime = 7
        guest.WaitOperateTime = 8
        guest.SlideInterval = 9
        guest.CurTime = 0.25
        assert(#guest.SlideEndLocalPoses == 2 and #guest.DressOriginLocalPoses == 2)
        assert(guest.Dress_DA ~= nil and guest.Hair_s ~= nil and guest.Model ~= nil)
        assert(guest.DialogCanvasGroup.alpha == 0 and guest.DialogNoBtn ~= nil and guest.DialogTxt ~= nil)
        assert(guest.PackBagSkeletonAnimation ~= nil)
        clicked = 0
        guest.OnClickStoryGuest = function() clicked = clicked + 1 end
        guest.OnPackBagEnd = function() end
        guest.OnDialogShowed = function() end
        guest.StoryGuestStatusValue = S.None
        guest:SetSpritesPath("P001:Hair:001#Outfit/hair1.png#Outfit/hair2.png|P001:Shoes:002#Outfit/shoes1.png")
        local hair = guest.DecoSpritePathDic[GameDataManager.CastNumberToEItemType(6)]
        assert(#hair == 2 and hair[1] == "Outfit/hair2.png")
        guest:SetSkinPath("Outfit/skin.png")
        guest:SetSkinPath("Outfit/missing.png")
        guest:Awake()
        local made = StoryGuest()
        assert(made.StoryGuestStatus == S.None)
    )");
    ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    // The loads asked for in the script finish only as frames run. The outfit was set in status
    // None, so its completion leaves Setted.
    Frame(3);
    EXPECT_EQ(guest->DelayTime, 7);
    EXPECT_EQ(guest->WaitOperateTime, 8);
    EXPECT_EQ(guest->SlideInterval, 9);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::Setted);
    EXPECT_EQ(SpriteOn("Hair_s"), "Outfit/hair2");
    ASSERT_TRUE(guest->Model->sprite);
    // The missing picture was asked for last, yet the failed load leaves the earlier skin on the
    // model.
    EXPECT_EQ(guest->Model->sprite->name, "Outfit/skin");
    EXPECT_TRUE(log.HasError("Load Outfit/missing.png failed\r\n"));
    guest->OnClickStoryGuest();
    EXPECT_EQ(script.lua.GetGlobal<int>("clicked").value_or(0), 1);
    // These callbacks hold functions of the script's Lua state, which ends before the guest does,
    // so they are let go first.
    guest->OnClickStoryGuest = nullptr;
    guest->OnPackBagEnd = nullptr;
    guest->OnDialogShowed = nullptr;
}

TEST_F(StoryGuestScriptTest, ScriptsSlideTheGuestInAndOut) {
    MakeGuest();
    ShopScript script;
    script.lua.SetGlobal("guest", guest);
    ASSERT_TRUE(script.lua.DoString("guest:SlideIn()").ok);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::SlideIn);
    Seconds(0.5f);
    ASSERT_TRUE(script.lua.DoString("guest:SlideOut()").ok);
    // The slide-out starts from the end place even though the slide-in was only half a second old.
    EXPECT_EQ(guest->transform()->localPosition(), END);
    Seconds(1.6f);
    EXPECT_EQ(guest->StoryGuestStatus(), Status::WaitSlide) << "the slide-out replaces the slide-in";
    EXPECT_LT(Vector3::Distance(guest->transform()->localPosition(), START), 1e-4f);
    // No popup sound, so the dialog of the broken-off slide-in never opened.
    EXPECT_EQ(sounds, std::vector<std::string>{"Common:close"});
}

} // namespace
