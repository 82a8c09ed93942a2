// The daily bonus's script face, driven by a Lua snippet in a real interpreter: the factory with its nine
// arguments, the panel's delegates and fields, and a claim reported back to the script.
#include <chrono>

#include "core/CoreBindings.h"
#include "engine/runtime/WallClock.h"
#include "engine/setup/EngineClasses.h"
#include "shell/ShellBindings.h"
#include "shell/panels/DailyBonusMainScript.h"
#include "tests/shell/panels/PanelTestSupport.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace panel_test;
using namespace std::chrono;
using TAVRO::MODULE::DailyBonus::DailyBonusMainScript;

// Runs the panel through the same bindings a script uses. The lua member is built before the
// constructor body sets the clock, so class registration cannot depend on the test date.
class DailyBonusScript : public PanelFixture {
protected:
    DailyBonusScript() {
        // UTC and noon keep the calendar day at 2026-3-7, the exact text the second test stores as
        // its claim date.
        WallClock::Of().SetZone(hours(0), "UTC");
        WallClock::Of().Set(time_point_cast<milliseconds>(sys_days{year{2026} / 3 / 7} + hours(12)));
    }
    // Converts seconds to frames at 60 per second; adding 0.5 before the cast rounds to the
    // nearest frame, so 4.5 s gives 270.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddShellClasses(classes);
    }};
};

TEST_F(DailyBonusScript, AScriptOpensThePanelSetsItsDelegatesAndHearsTheClaim) {
    // Names read later through Eval (events, panel, keys and so on) are globals, because locals
    // end with this chunk. Handlers are added after Show returns, so "open" is recorded only if
    // the panel raises it later; the character and claim callbacks go in as arguments.
    lua.Exec(R"(
        local DB = TAVRO.MODULE.DailyBonus
        local icons = {}
        for i = 1, 5 do icons[i] = Texture2D(40 + i, 30) end
        events = {}
        local function note(text) events[#events + 1] = text end
        panel = DB.DailyBonusManager.Show(icons, {}, nil, "Default",
            function(root) note("character " .. root.name) end,
            function(index, from) note("claimed " .. index .. " " .. from) end,
            true, function() note("closed") end, nil)
        panel.OnPanelOpen = panel.OnPanelOpen + function() note("open") end
        panel.OnHideCharacter = panel.OnHideCharacter + function() note("hide") end
        panel.DoGiftToLoot = panel.DoGiftToLoot + function(gift) note("loot") end
        panel.OnStartPlayGetFreeRewardVideo = panel.OnStartPlayGetFreeRewardVideo + function(from) note("video " .. from) end
        panel.OnVideoPlayedCallback = panel.OnVideoPlayedCallback + function(kind, index, unlocked) note("played " .. kind) end
        keys = DB.DailyBonusMainScript.mDayGetFreeKey .. " " .. DB.DailyBonusMainScript.mBoxGetFreeKey
        layer = panel.LayerName
        dayCount = #panel.days
        landscape = panel.isLandscape
        parts = panel.giftRoot ~= nil and panel.panelMask ~= nil and panel.boxAnim ~= nil and panel.fingerHint ~= nil
            and panel.dayPanel ~= nil and panel.boxPanel ~= nil and panel.charRoot ~= nil and panel.getMoreBtn ~= nil
        panel.coinNums = {7, 8}
        coins = panel.coinNums[0] + panel.coinNums[1] -- a live list, counted from 0
    )");
    EXPECT_EQ(lua.Eval<std::string>("keys"), "DayGetGift BoxGetGift");
    EXPECT_EQ(lua.Eval<std::string>("layer"), "Default");
    EXPECT_EQ(lua.Eval<int>("dayCount"), 5);
    EXPECT_TRUE(lua.Eval<bool>("landscape"));
    EXPECT_TRUE(lua.Eval<bool>("parts"));
    // 7 + 8, read at indices 0 and 1 although the Lua table that filled the list counts from 1.
    EXPECT_EQ(lua.Eval<int>("coins"), 15);

    Seconds(2.0f);
    auto* panel = SceneObject::FindObjectOfType<DailyBonusMainScript>();
    ASSERT_NE(panel, nullptr);
    Tap(panel->days[0].Get());
    // Comparing the whole joined list checks order and also that nothing else fired: no hide,
    // loot, video or closed entry yet.
    EXPECT_EQ(lua.Eval<std::string>("table.concat(events, ', ')"), "character CharRoot, open, claimed 0 0");

    // The day's offer, then the thanks text closes the panel.
    Seconds(4.5f);
    Tap(panel->thanksBtn.Get());
    Seconds(3.5f);
    EXPECT_EQ(lua.Eval<std::string>("table.concat(events, ', ')"),
              "character CharRoot, open, claimed 0 0, hide, loot, closed");
    // The script's global still refers to the panel after it has closed, so IsNull must answer
    // through that stale reference.
    EXPECT_TRUE(lua.Eval<bool>("panel:IsNull()"));
}

TEST_F(DailyBonusScript, NothingDueAnswersNil) {
    // Only the claim date is written, equal to the fixture's today, so the date alone has to stop
    // Show.
    lua.Exec(R"(
        PlayerPrefs.SetString("bonus_claim_date", "2026-3-7")
        shown = TAVRO.MODULE.DailyBonus.DailyBonusManager.Show({}, {}, {}, "Default", nil, nil, false, nil, nil)
    )");
    EXPECT_TRUE(lua.Eval<bool>("shown == nil"));
    // The log line ties the nil to the bonus not being due, rather than to some other failure.
    EXPECT_TRUE(log.HasLine("daily gift NOT ready for claim !"));
}

} // namespace
