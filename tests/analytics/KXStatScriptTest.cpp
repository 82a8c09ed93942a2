// Scripts reach tracker one through the analytics class list, in a real interpreter.
#include "analytics/AnalyticsBindings.h"
#include "analytics/kxstat/KXStatCache.h"
#include "tests/analytics/TrackerRun.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace tracker_test;
using TAVROSTAT::KXStatHelper;

// Adds nothing to the fixture; the separate name keeps the script tests in their own suite.
class KXStatScriptTest : public TrackerRun {};

TEST_F(KXStatScriptTest, ScriptsTrackEventsAndSetTheSessionThreshold) {
    scripttest::ScriptClassTest lua(AddAnalyticsClasses);
    // The script makes three track calls, each to a different address, which is what the checks
    // below rely on. The timestamp assertion shows that the fraction .75 is dropped, not rounded
    // up.
    lua.Exec(R"(
        local S = TAVROSTAT.KXStatHelper
        local t = S.Instance
        t:InitQV("com.tavro.lua", "com.tavro.key")
        assert(t.mAppId == "com.tavro.lua")
        S.SESSION_INTERUPTION_THRESHOLD = 120
        assert(S.SESSION_INTERUPTION_THRESHOLD == 120)
        t:Track("lua_event", "a", 7, nil, 2.5, true)
        t:TrackADS(TAVROSTAT.ADSActionType.palySkip, TAVROSTAT.ADSShowType.Float, "src", "p", "v", "loc")
        t:TrackPaurchase("USD", 1.99, "gem")
        assert(S.ConvertToUnixTimestamp(1772366400.75) == 1772366400)
        assert(S.CheckDateChange(0, 86400) == true)
        assert(S() == t, "the constructor answers the run's tracker")
    )");
    // The value assigned in Lua must be visible to C++, so the script field is the setting itself
    // and not a copy.
    EXPECT_EQ(KXStatHelper::SESSION_INTERUPTION_THRESHOLD(), 120);
    ASSERT_TRUE(WaitForPosts(3));
    // Keyed by address so that the order of arrival does not matter; two posts to one address
    // would overwrite each other.
    std::map<std::string, Json> byPath;
    for (const auto& r : Posts()) {
        ExpectSigned(r);
        byPath[r.path] = Json::parse(r.body);
    }
    const Json& custom = byPath.at("/v2/event_custom");
    EXPECT_EQ(custom["customEvent"], "lua_event");
    EXPECT_EQ(custom["v1"], "a");
    EXPECT_EQ(custom["v2"], "7");
    // The nil keeps its place as an empty v3 instead of shifting 2.5 forward, and the Lua true is
    // written as "True" with a capital.
    EXPECT_EQ(custom["v3"], "");
    EXPECT_EQ(custom["v4"], "2.5");
    EXPECT_EQ(custom["v5"], "True");
    EXPECT_EQ(byPath.at("/v2/promo")["actionType"], "palySkip");
    EXPECT_EQ(byPath.at("/v2/promo")["adShowType"], "float");
    EXPECT_EQ(byPath.at("/v2/event_pre")["purchaseCost"], 1.99);
    lua.ExpectEveryClassWalkable();
}

// Covers a call without the event name and a call with nil in place of the tracker; both must
// surface as script errors.
TEST_F(KXStatScriptTest, BadArgumentsRaiseLuaErrors) {
    scripttest::ScriptClassTest lua(AddAnalyticsClasses);
    const std::string error = lua.ExecFails("TAVROSTAT.KXStatHelper.Instance:Track()");
    EXPECT_FALSE(error.empty());
    lua.ExecFails("TAVROSTAT.KXStatHelper.Track(nil, 'x')");
}

} // namespace
