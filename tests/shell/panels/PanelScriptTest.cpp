// The panels' script face, driven by a Lua snippet in a real interpreter.
#include "core/CoreBindings.h"
#include "core/bridge/ZNUtils.h"
#include "engine/setup/EngineClasses.h"
#include "shell/ShellBindings.h"
#include "shell/panels/ClaimCoinScript.h"
#include "tests/shell/panels/PanelTestSupport.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace panel_test;

// Adds a Lua interpreter to the panel scene. The base fixture is constructed first, so the
// runtime, host and canvas exist before the interpreter, and the interpreter is destroyed before
// them.
class PanelScriptTest : public PanelFixture {
protected:
    // The callback fills the list of classes the scripts can see: engine, core and shell together,
    // because the snippets use members from more than one layer.
    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
};

// Follows one panel from Show to destruction, with script and native code acting on the same
// object.
TEST_F(PanelScriptTest, AScriptOpensTheClaimCoinsPanelAndHearsItsVideo) {
    // Registers two handlers for the video result, one passed to Show and one added later, both
    // appending to the same table so their order can be checked. Assigning btnText2 tests that a
    // script can write a field, not just read it.
    lua.Exec(R"(
        results = {}
        panel = ClaimCoinManager.Show(true, nil, 50, function(r) results[#results + 1] = "given " .. r end, nil, nil)
        panel.OnVideoPlayed:Add(function(r) results[#results + 1] = "added " .. r end)
        started = 0
        panel.OnStartPlayGetFreeRewardVideo:Add(function() started = started + 1 end)
        count = panel.countText.text
        headline = panel.coinText.text
        key = ClaimCoinScript.mClaimCoin
        panel.btnText2 = panel.btnText1
    )");
    // The amount 50 passed to Show appears with a plus sign in front.
    EXPECT_EQ(lua.Eval<std::string>("count"), "+50");
    EXPECT_EQ(lua.Eval<std::string>("headline"), "Want more coins?");
    EXPECT_EQ(lua.Eval<std::string>("key"), "claimCoinKey");
    // Both fields now refer to one object, and the script must see the two reads as equal.
    EXPECT_TRUE(lua.Eval<bool>("panel.btnText2 == panel.btnText1"));
    EXPECT_TRUE(lua.Eval<bool>("panel.getBtn ~= nil and panel.videoIcon ~= nil and panel.coinIcon ~= nil"));
    EXPECT_TRUE(lua.Eval<bool>("panel.closeTextBtn ~= nil and panel.btnText ~= nil and panel.container ~= nil"));
    // Looks the panel up from native code to show that the script's call created a real component
    // in the scene. Its nil canvas led to the fixture's canvas.
    auto* panel = SceneObject::FindObjectOfType<ClaimCoinScript>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), canvas->transform());

    // 45 steps of 1/60 s are 0.75 s, enough for the opening to finish before the video is played.
    Frames(45);
    ZNUtils::PlayGetFreeRewardVideo("claimCoinKey", true);
    ZNUtils::Native_Callback("0#$#video#$#53");
    ZNUtils::Native_Callback("0#$#video#$#55");
    // Two host messages were delivered, yet each handler ran once with 1, the one given to Show
    // first.
    EXPECT_EQ(lua.Eval<std::string>("table.concat(results, ', ')"), "given 1, added 1");

    // Closing takes time, so 20 frames pass before the check. The Lua variable still holds its
    // wrapper, and IsNull tells that the native panel behind it is gone.
    lua.Exec("panel:Close()");
    Frames(20);
    EXPECT_TRUE(lua.Eval<bool>("panel:IsNull()"));
}

TEST_F(PanelScriptTest, EveryFactoryIsReachable) {
    // Checks the type first, so a missing binding is reported by the factory's name rather than as
    // a failed call.
    for (const char* name : {"ClaimCoinManager", "ParentControlManager", "ShowNotifyManager", "ViewScreenPhotoManager",
                             "LoadFromAlbumManager"})
        EXPECT_TRUE(lua.Eval<bool>(std::string("type(") + name + ".Show) == 'function'")) << name;
    // Passes nil explicitly for each unused argument, canvas and origin included, so the calls
    // match the full native parameter lists.
    lua.Exec(R"(
        passed = nil
        gate = ParentControlManager.Show(false, function(ok) passed = ok end, nil, nil)
        album = LoadFromAlbumManager.Show(function() end, nil, nil, nil, nil)
        notice = ShowNotifyManager.Show(nil, nil, nil, nil, nil, nil)
        viewer = ViewScreenPhotoManager.Show(nil, nil, nil, nil, nil, nil, nil, nil)
    )");
    EXPECT_TRUE(lua.Eval<bool>("gate ~= nil and album ~= nil and notice ~= nil and viewer ~= nil"));
    // The and/or form yields a string in both cases, so Eval gets a readable value even if the
    // field is nil.
    EXPECT_EQ(lua.Eval<std::string>("gate.title1 and 'ok' or 'none'"), "ok");
    // The shell's class tables list their statics and constants with pairs, as every class table does.
    lua.Exec(R"(
        for _, name in ipairs({"BasePanel", "ClaimCoinScript", "ClaimCoinManager", "ParentControlScript",
                               "ParentControlManager", "ShowNotifyScript", "ShowNotifyManager", "IconTextButton",
                               "ViewScreenPhotoScript", "ViewScreenPhotoManager", "LoadFromAlbumScript",
                               "LoadFromAlbumManager"}) do
            local t = _G[name]
            assert(type(t) == "table", name)
            for k, v in pairs(t) do assert(t[k] ~= nil, name .. "." .. k) end
        end
        assert(ViewScreenPhotoScript.SHARE_DATE_KEY == "share_date_key")
    )");
}

} // namespace
