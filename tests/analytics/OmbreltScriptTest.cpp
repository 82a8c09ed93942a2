// Scripts reach tracker two and play-time accounting through the analytics class list, in a real interpreter.
#include "analytics/AnalyticsBindings.h"
#include "tests/analytics/Tracker2Run.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using namespace tracker_test;

// A Lua interpreter with the analytics classes registered runs one chunk against tracker two and
// QVUtils, and the posts it causes are then checked on the server. The chunk asserts what a script
// can see at once; the posts are waited for afterwards, while frames are stepped.
class OmbreltScriptTest : public Tracker2Run {};

TEST_F(OmbreltScriptTest, ScriptsTrackEventsReadPlayTimeAndReplaceTheBackgroundEvent) {
    gameName = "Spookvale";
    Settings();
    scripttest::ScriptClassTest lua(AddAnalyticsClasses);
    // Parameters may come as one table or as plain arguments, and a nil arrives as an empty text.
    // Pausing calls the added handler in place of the background event and sets mainappPlaytime
    // back from 4 to 0.
    lua.Exec(R"(
        local O = TAVRO.OmbreltHelper
        assert(O.IsOmbreltEnabled())
        O.Init("lua-app", "ombrelt-key")
        O.Level = 3
        assert(O.Level == 3)
        O.Track("levelStart", {2, "x"})
        O.Track("levelEnd", 5, nil)
        O.TrackADS(2, 5, 1)
        local h = O()
        assert(h:GetOnlineTime() >= 0)
        Replaced = 0
        O.OnShouldSendBackgroundQV:Add(function() Replaced = Replaced + 1 end)
        local q = QVUtils.Instance
        q:StartGame("Demo")
        q:EnterPage("p1", nil)
        assert(q.gameName == "Demo")
        q.mainappPlaytime = 4
        assert(q:GetPagePlayTimeDictString() == "{}")
        assert(QVUtils.GetProductCurrencyCodeByIapId({{productID = "a", productCurrencyCode = "EUR"}}, "a") == "EUR")
        h:OnApplicationPause(true)
        assert(Replaced == 1, "the handlers replace the background event")
        assert(q.mainappPlaytime == 0)
    )");
    ASSERT_TRUE(StepUntil([&] {
        return EventsNamed("levelStart").size() == 1 && EventsNamed("levelEnd").size() == 1 &&
               EventsNamed("ads").size() == 1;
    }));
    // Gives a late background event time to arrive, so that its absence below means something.
    Settle();
    const auto starts = EventsNamed("levelStart");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["level"], 3);
    EXPECT_EQ(starts[0]["v1"], "2");
    EXPECT_EQ(starts[0]["v2"], "x");
    const auto ends = EventsNamed("levelEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["v1"], "5");
    EXPECT_EQ(ends[0]["v2"], "");
    EXPECT_EQ(EventsNamed("ads")[0]["v3"], "NetworkNotReachable");
    EXPECT_TRUE(EventsNamed("background").empty());
    for (const auto& r : TrackPosts()) ExpectSignedTwo(r);
    lua.ExpectEveryClassWalkable();
}

} // namespace
