// Play-time accounting on a set clock: ads and pauses left out, page times, the shell's own play time and
// the "gameEnd" event of tracker two.
#include "core/bridge/ZNUtils.h"
#include "tests/analytics/Tracker2Run.h"

namespace {

using namespace tracker_test;
using TAVRO::OmbreltHelper;

// Moves the wall clock by hand between the start of a game, its pages, ads, pauses and the quit,
// so each expected time is a plain sum of jumps. Cases that call Start run tracker two as well and
// read the result from the posts the local server recorded; the others ask QVUtils directly.
class QVUtilsTest : public Tracker2Run {
protected:
    void Advance(std::chrono::milliseconds by) { engine::WallClock::Of().Advance(by); }
};

TEST_F(QVUtilsTest, InterstitialsAndRewardVideosDoNotCountAsPlay) {
    QVUtils* utils = QVUtils::Instance();
    utils->StartGame("g");
    Advance(10s);
    ZNUtils::OnInterstitialStart().Invoke();
    Advance(30s);
    ZNUtils::OnInterstitialStop().Invoke();
    Advance(5s);
    ZNUtils::OnGetFreeRewardVideoStart().Invoke("key", 0);
    Advance(20s);
    ZNUtils::OnGetFreeRewardVideoClose().Invoke("key", 1);
    utils->EndGame("g");
    // Counted are the 10 s before the interstitial and the 5 s between the two ads; the 30 s and
    // 20 s inside them are not.
    EXPECT_DOUBLE_EQ(utils->playtime(), 15.0);
    EXPECT_EQ(utils->gameName(), "");
}

TEST_F(QVUtilsTest, PageTimesAndTheTotalGoOutWithGameEndAtTheQuit) {
    Start();
    QVUtils* utils = QVUtils::Instance();
    utils->StartGame("Demo");
    utils->EnterPage("p1", "");
    Advance(12700ms);
    utils->EnterPage("p2", "p1");
    Advance(7300ms);
    rt->Quit();
    // The post travels over a real socket, so frames run until the server has it. The assert also
    // keeps the index [0] below off an empty list.
    ASSERT_TRUE(StepUntil([&] { return !EventsNamed("gameEnd").empty(); }));
    // Page times are cut to whole seconds, 12.7 to 12 and 7.3 to 7, while the total keeps the
    // fractions: 12.7 + 7.3 = 20.0.
    EXPECT_EQ(utils->GetPagePlayTimeDictString(), "{p1:12,p2:7,}");
    const Json end = EventsNamed("gameEnd")[0];
    EXPECT_NEAR(std::stod(end["v1"].get<std::string>()), 20.0, 0.1); // the frame of the quit adds its moment
    EXPECT_EQ(end["v2"], "Demo");
    EXPECT_EQ(end["v3"], "");
    EXPECT_EQ(end["v4"], "{p1:12,p2:7,}");
}

TEST_F(QVUtilsTest, AQuitWhilePausedOrInAnAdCountsNoTimeAway) {
    struct Case {
        const char* name;
        bool paused;
    };
    for (const Case c : {Case{"paused", true}, Case{"in an ad", false}}) {
        SCOPED_TRACE(c.name);
        NewRun();
        // Both passes share one server; a "gameEnd" left from the first would end the second's
        // wait at once.
        server->ClearRequests();
        Start();
        QVUtils* utils = QVUtils::Instance();
        utils->StartGame("Demo");
        utils->EnterPage("p1", "");
        Advance(8s);
        if (c.paused) rt->SetPaused(true);
        else ZNUtils::OnInterstitialStart().Invoke();
        // These 300 s must appear in neither the page time nor v1, which keep the 8 s before.
        Advance(300s);
        rt->Quit();
        ASSERT_TRUE(StepUntil([&] { return !EventsNamed("gameEnd").empty(); }));
        EXPECT_EQ(utils->GetPagePlayTimeDictString(), "{p1:8,}");
        EXPECT_EQ(EventsNamed("gameEnd").back()["v1"], "8");
    }
}

TEST_F(QVUtilsTest, TheShellsPlayTimeGoesWithBackgroundAndIsReset) {
    Start();
    QVUtils* utils = QVUtils::Instance();
    utils->StartGame(QVUtils::MAIN_APP);
    Advance(120s);
    rt->SetPaused(true);
    // The reset happens within the pause itself, before any frame sends the event that carries the
    // 120 s.
    EXPECT_DOUBLE_EQ(utils->mainappPlaytime, 0.0);
    ASSERT_TRUE(StepUntil([&] { return !EventsNamed("background").empty(); }));
    EXPECT_EQ(EventsNamed("background")[0]["v3"], "120");
    rt->SetPaused(false);
    rt->Quit();
    // An event that must not come cannot be waited for, so the posts under way and thirty frames
    // get their chance first.
    Settle();
    EXPECT_TRUE(EventsNamed("gameEnd").empty());
}

TEST_F(QVUtilsTest, TheBridgeEventsDoNothingWhileNoGameRuns) {
    QVUtils* utils = QVUtils::Instance();
    ZNUtils::OnInterstitialStart().Invoke();
    rt->SetPaused(true);
    rt->SetPaused(false);
    ZNUtils::OnInterstitialStop().Invoke();
    EXPECT_DOUBLE_EQ(utils->playtime(), 0.0);
    EXPECT_EQ(utils->GetPagePlayTimeDictString(), "{}");
}

} // namespace
