// Tracker two against the local test server: bodies, sessions, the offline queue and failing servers.
#include "engine/render/SystemInfo.h"
#include "tests/analytics/Tracker2Run.h"

namespace {

using namespace tracker_test;
using TAVRO::OmbreltHelper;
using TAVRO::QVBrokenNetworkLog;

// Events become JSON bodies, and the tests watch them through the server's log and the static
// queue of QVBrokenNetworkLog. An event made offline goes straight to the queue; one refused with
// 500 returns there and is sent again after a hold, and both waiting and in-flight bodies are kept
// in PlayerPrefs. The first start on a device sends install and deviceinfo by itself, so many
// tests wait for those two posts and count from there. Pause, resume and midnight drive the
// session events.
class OmbreltHelperTest : public Tracker2Run {};

TEST_F(OmbreltHelperTest, MoreThanEightParametersOrNoStartReachNeitherTracker) {
    OmbreltHelper::Track("levelEnd", {1});
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "未正确初始化[OmbreltHelper]"));
    Start();
    Settle();
    const std::size_t before = server->RequestCount();
    OmbreltHelper::Track("levelEnd", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Settle();
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Ombrelt 统计参数不能超过8个!此次操作将不做统计!"));
    EXPECT_EQ(server->RequestCount(), before);
}

TEST_F(OmbreltHelperTest, AnOfflineEventIsQueuedAndPostedOnReconnectionWithAFreshSign) {
    Start();
    ASSERT_TRUE(WaitForTrackPosts(2)); // install and deviceinfo
    SetReachable(false);
    OmbreltHelper::Track("levelStart", {2});
    // No frame runs in between: offline, the event goes into the queue at once without being
    // posted first.
    ASSERT_EQ(QVBrokenNetworkLog::Queued().size(), 1u);
    const std::string body = QVBrokenNetworkLog::Queued()[0];
    EXPECT_NE(body.find("\"level\":0,"), std::string::npos) << body;
    const Json event = Json::parse(body)["events"][0];
    EXPECT_EQ(event["action"], "levelStart");
    EXPECT_TRUE(event["time"].is_string());
    EXPECT_EQ(event["v1"], "2");
    // Exactly action, time, level and v1: parameters that were not given leave no member behind.
    EXPECT_EQ(event.size(), 4u);
    SetReachable(true);
    ASSERT_TRUE(WaitForTrackPosts(3));
    const auto posts = TrackPosts();
    EXPECT_EQ(posts.back().body, body);
    ExpectSignedTwo(posts.back());
    EXPECT_EQ(posts.back().Header("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(posts.back().Header("Access-Control-Allow-Methods"), "POST");
    EXPECT_EQ(posts.back().Header("Access-Control-Allow-Credentials"), "true");
    EXPECT_EQ(posts.back().Header("Access-Control-Allow-Headers"),
              "Accept, Content-Type, X-Access-Token, X-Application-Name, X-Request-Sent-Time");
    for (const auto& m : log.Messages()) EXPECT_EQ(m.text.find(APP_KEY), std::string::npos) << m.text;
}

TEST_F(OmbreltHelperTest, TheBodyHoldsItsMembersInOrderWithTheConfVersionAsANumber) {
    Start();
    ASSERT_TRUE(WaitForTrackPosts(2));
    // Quotes and the backslash must be escaped, and nullptr must arrive as an empty text under v2,
    // not as null or a missing member.
    OmbreltHelper::Track("levelStart", {"say \"hi\"\\", nullptr});
    ASSERT_TRUE(WaitForTrackPosts(3));
    const std::string body = TrackPosts().back().body;
    // rfind from position 0 can match only at the start, so this is a prefix check. Text is
    // compared instead of parsed JSON because parsing would hide the member order.
    EXPECT_EQ(body.rfind("{\"app\":\"app-id\",\"client\":\"Android\",\"uid\":", 0), 0u) << body;
    // The dots drop out of 1.4.4 and a last digit is added, 0 for a new user: 1440. It is a number
    // here but text in tracker one's record.
    EXPECT_NE(body.find(",\"ver\":\"1.4.4\",\"confVersion\":1440,\"fbid\":null,\"events\":[{\"action\":\"levelStart\""),
              std::string::npos)
        << body;
    EXPECT_NE(body.find(",\"v1\":\"say \\\"hi\\\"\\\\\",\"v2\":\"\"}]}"), std::string::npos) << body;
    // Tracker one's mirror of the same event carries its own conf version text.
    ASSERT_TRUE(StepUntil([&] {
        for (const std::string& b : Accepted())
            if (Json::parse(b)["customEvent"] == "levelStart") return true;
        return false;
    }));
    for (const std::string& b : Accepted()) {
        const Json record = Json::parse(b);
        if (record["customEvent"] != "levelStart") continue;
        EXPECT_EQ(record["confVersion"], "1440");
    }
}

TEST_F(OmbreltHelperTest, AnOldUserEndsTheConfVersionInTwo) {
    // Set before the start, which then takes the user for an old one and sends no install.
    // Whichever post comes first must carry 1442.
    engine::PlayerPrefs::SetInt(OmbreltHelper::INSTALL_KEY, 1); // an earlier version sent the install
    Start();
    OmbreltHelper::Track("levelStart");
    ASSERT_TRUE(WaitForTrackPosts(1));
    EXPECT_NE(TrackPosts()[0].body.find("\"confVersion\":1442,"), std::string::npos) << TrackPosts()[0].body;
}

TEST_F(OmbreltHelperTest, TrackADSSendsTheIdsTheFailureNameAndTheNetwork) {
    Start();
    ASSERT_TRUE(WaitForTrackPosts(2));
    // The third argument picks the failure name in v3: 0 gives an empty text and 4 gives Timeout.
    // The network in v4 is not passed in but added by the tracker.
    OmbreltHelper::TrackADS(2, 5, 0);
    OmbreltHelper::TrackADS(1, 3, 4);
    ASSERT_TRUE(WaitForTrackPosts(4));
    auto ads = EventsNamed("ads");
    ASSERT_EQ(ads.size(), 2u);
    // Posts under way together may arrive in either order.
    if (ads[0]["v1"] != "2") std::swap(ads[0], ads[1]);
    EXPECT_EQ(ads[0]["v1"], "2");
    EXPECT_EQ(ads[0]["v2"], "5");
    EXPECT_EQ(ads[0]["v3"], "");
    EXPECT_EQ(ads[0]["v4"], "ReachableViaLocalAreaNetwork");
    EXPECT_EQ(ads[1]["v3"], "Timeout");
}

TEST_F(OmbreltHelperTest, TextureFormatsGoAsRunsOfHexadecimalNumbers) {
    struct Case {
        std::set<int> supported;
        int last;
        const char* runs;
    };
    // A run is its start and its length, not its end: 3, 4, 5 gives 3-3, and 10 to 25 are 16
    // formats, so A-10. A format standing alone has no length. The scan stops at the last format,
    // where an open run must still be written out, as in the second case.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 7}, 7, "1-5|7"},
        {{1, 3, 4, 5}, 5, "1|3-3"},
        {{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30}, 40, "A-10|1E"},
        {{}, 5, ""},
    };
    for (const Case& c : cases) {
        engine::SystemInfo info;
        info.supportedTextureFormats = c.supported;
        info.lastTextureFormat = c.last;
        EXPECT_EQ(OmbreltHelper::TextureFormatRuns(info), c.runs);
    }
}

TEST_F(OmbreltHelperTest, InstallAndDeviceInfoGoOnceOverTwoRuns) {
    engine::SystemInfo& info = engine::SystemInfo::Of();
    info.deviceModel = "Tablet 7";
    info.supportedTextureFormats = {1, 2, 3, 4, 5, 7};
    info.lastTextureFormat = 7;
    info.maxTextureSize = 4096;
    info.graphicsShaderLevel = 35;
    info.processorType = "ARMv8";
    Start();
    ASSERT_TRUE(WaitForTrackPosts(2));
    NewRun();
    Start();
    OmbreltHelper::Track("levelStart");
    ASSERT_TRUE(WaitForTrackPosts(3));
    Settle();
    ASSERT_EQ(EventsNamed("install").size(), 1u);
    const Json install = EventsNamed("install")[0];
    EXPECT_EQ(install["v3"], "0");
    EXPECT_EQ(install["v4"], "China Standard Time");
    const auto device = EventsNamed("deviceinfo");
    ASSERT_EQ(device.size(), 1u);
    EXPECT_EQ(device[0]["v1"], "Tablet 7");
    EXPECT_EQ(device[0]["v7"], "1-5|7");
    EXPECT_EQ(device[0]["v8"], "4096|35|ARMv8");
}

TEST_F(OmbreltHelperTest, AResumeStartsANewSessionAfterMoreThanAMinute) {
    struct Case {
        const char* name;
        std::chrono::milliseconds away;
        int added;
    };
    // More than 60 s away adds a session: 61 s does, 30 s does not. A clock set back gives a
    // negative gap, which also counts as a new session, so it cannot keep an old one open.
    const Case cases[] = {{"61 s away", 61s, 1}, {"30 s away", 30s, 0}, {"clock set back", -30s, 1}};
    OmbreltHelper* helper = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = engine::PlayerPrefs::GetInt(OmbreltHelper::SESSION_INDEX_KEY);
        helper->OnApplicationPause(true);
        engine::WallClock::Of().Advance(c.away);
        helper->OnApplicationPause(false);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(OmbreltHelper::SESSION_INDEX_KEY) - before, c.added);
    }
}

TEST_F(OmbreltHelperTest, OnlyTheLoginAfterTheAppStartCarriesLoginStyleOne) {
    OmbreltHelper* helper = Start();
    OmbreltHelper::TriggerAppStartEvent();
    ASSERT_TRUE(StepUntil([&] { return EventsNamed("login").size() == 1; }));
    // The clock is not moved between pause and resume, so no new session is due, yet the resume
    // sends a login.
    helper->OnApplicationPause(true);
    helper->OnApplicationPause(false);
    ASSERT_TRUE(StepUntil([&] { return EventsNamed("login").size() == 2; }));
    const auto logins = EventsNamed("login");
    EXPECT_EQ(logins[0]["v6"], "1");
    EXPECT_EQ(logins[1]["v6"], "0");
    EXPECT_EQ(logins[1]["v7"], "1"); // Wi-Fi
    EXPECT_EQ(logins[1]["v1"], "");
}

TEST_F(OmbreltHelperTest, AnOfflineQueueIsSavedAtMostOnceASecondAfterAChange) {
    Start();
    Settle();
    SetReachable(false);
    engine::PlayerPrefs::DeleteKey(QVBrokenNetworkLog::QVKeyName);
    OmbreltHelper::Track("levelStart", {1});
    for (int i = 0; i < 30; ++i) Frame(); // half a second
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(QVBrokenNetworkLog::QVKeyName));
    // 61 frames in all are just over one second.
    for (int i = 0; i < 31; ++i) Frame();
    ASSERT_EQ(QVBrokenNetworkLog::ParseStored(engine::PlayerPrefs::GetString(QVBrokenNetworkLog::QVKeyName)).size(), 1u);
}

TEST_F(OmbreltHelperTest, APauseUnderASecondSendsBackgroundButNoSessionRecord) {
    OmbreltHelper* helper = Start();
    ASSERT_TRUE(WaitForTrackPosts(2));
    // Moves the start of the session instead of the clock: half a second is too short for a
    // record, but background is sent all the same.
    helper->sessionStartTime = engine::WallClock::UtcNow() - 500ms;
    helper->OnApplicationPause(true);
    ASSERT_TRUE(WaitForTrackPosts(3));
    Settle();
    EXPECT_EQ(EventsNamed("background").size(), 1u);
    EXPECT_EQ(EventsNamed("sessionRecord").size(), 0u);
    helper->OnApplicationPause(false);
    helper->sessionStartTime = engine::WallClock::UtcNow() - 90s;
    helper->OnApplicationPause(true);
    EXPECT_EQ(engine::PlayerPrefs::GetString(OmbreltHelper::SESSION_OVER_KEY),
              std::to_string(engine::WallClock::ToUnixSeconds(engine::WallClock::UtcNow())));
    // Three posts so far, then the login of the resume and the background and record of the second
    // pause make six.
    ASSERT_TRUE(WaitForTrackPosts(6));
    Settle();
    const auto records = EventsNamed("sessionRecord");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["v1"], "90");
}

TEST_F(OmbreltHelperTest, MidnightSendsBackgroundAndRecordThenALoginThatAlwaysAddsASession) {
    struct Case {
        bool singleGame;
        std::size_t backgroundParameters;
    };
    for (const Case c : {Case{false, 3}, Case{true, 1}}) {
        SCOPED_TRACE(c.singleGame ? "single-game app" : "app of many games");
        singleGameApp = c.singleGame;
        NewRun();
        Start();
        Settle();
        server->ClearRequests();
        engine::WallClock::Of().Set(Noon() + 3h + 59min + 58s + 500ms); // 23:59:58.5 local
        const int before = engine::PlayerPrefs::GetInt(OmbreltHelper::SESSION_INDEX_KEY);
        // 180 frames take the local clock from 23:59:58.5 to 00:00:01.5, so midnight is crossed
        // once.
        for (int i = 0; i < 3 * 60; ++i) Frame();
        Settle();
        const auto background = EventsNamed("background");
        ASSERT_EQ(background.size(), 1u);
        // Three members are fixed, action, time and level, and the parameters follow: 6 in an app
        // of many games, 4 in a single-game app.
        EXPECT_EQ(background[0].size(), 3 + c.backgroundParameters);
        EXPECT_EQ(EventsNamed("sessionRecord").size(), 1u);
        EXPECT_EQ(EventsNamed("login").size(), 1u);
        // One session more although the app was never away, unlike a resume.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(OmbreltHelper::SESSION_INDEX_KEY) - before, 1);
    }
}

TEST_F(OmbreltHelperTest, AFailingServerGetsFewPostsAndEachBodyOnceItRecovers) {
    trackStatus = 500;
    Start();
    for (int i = 0; i < 3; ++i) OmbreltHelper::Track("levelStart", {i});
    // A simulated minute of frames against the failing server.
    for (int i = 0; i < 60 * 60; ++i) Frame();
    const std::size_t failing = TrackPosts().size();
    // The hold between tries keeps 3600 frames below 40 posts, the first try of each body
    // included.
    EXPECT_LT(failing, 40u);
    trackStatus = 200;
    ASSERT_TRUE(StepUntil([&] { return QVBrokenNetworkLog::Queued().empty() && QVBrokenNetworkLog::InFlightCount() == 0; },
                          test_support::HANG_LIMIT, 1.0f));
    Settle();
    std::map<std::string, int> delivered;
    const auto posts = TrackPosts();
    for (std::size_t i = failing; i < posts.size(); ++i) ++delivered[posts[i].body];
    EXPECT_EQ(delivered.size(), 5u); // install, deviceinfo and the three levels
    for (const auto& [body, times] : delivered) EXPECT_EQ(times, 1) << body;
}

// Unlike 500, a 400 is final: the body is neither queued nor sent again, as two more seconds of
// frames show.
TEST_F(OmbreltHelperTest, StatusFourHundredDropsTheBody) {
    trackStatus = 400;
    Start();
    ASSERT_TRUE(WaitForTrackPosts(2));
    Settle();
    EXPECT_TRUE(QVBrokenNetworkLog::Queued().empty());
    EXPECT_EQ(QVBrokenNetworkLog::InFlightCount(), 0u);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(TrackPosts().size(), 2u);
}

TEST_F(OmbreltHelperTest, AKillWhileResendsAreUnderWayLosesNothing) {
    trackStatus = 500;
    Start();
    OmbreltHelper::Track("levelStart", {1});
    ASSERT_TRUE(WaitForTrackPosts(3));
    // Resends go out; the run dies before any is answered well.
    ASSERT_TRUE(StepUntil([] { return QVBrokenNetworkLog::InFlightCount() > 0; }, test_support::HANG_LIMIT, 0.5f));
    KillRun();
    // Read after the kill and before the next start, so this is what the killed run had saved:
    // install, deviceinfo and the level, whether waiting or in flight.
    const auto stored = QVBrokenNetworkLog::ParseStored(engine::PlayerPrefs::GetString(QVBrokenNetworkLog::QVKeyName));
    EXPECT_EQ(stored.size(), 3u);
    trackStatus = 200;
    Start();
    ASSERT_TRUE(StepUntil([] { return QVBrokenNetworkLog::Queued().empty() && QVBrokenNetworkLog::InFlightCount() == 0; }));
}

TEST_F(OmbreltHelperTest, QueuedBodiesSurviveARestartWholeAndAnOlderValueLoads) {
    Start();
    Settle();
    SetReachable(false);
    // The value holds the separator of the older stored form, so it would be torn apart if the
    // queue were still saved that way.
    OmbreltHelper::Track("levelStart", {"a+++b"});
    rt->SetPaused(true); // saved on pause
    const std::string saved = engine::PlayerPrefs::GetString(QVBrokenNetworkLog::QVKeyName);
    KillRun();
    SetReachable(false);
    Start();
    auto queued = QVBrokenNetworkLog::Queued();
    ASSERT_GE(queued.size(), 1u);
    EXPECT_EQ(Json::parse(queued[0])["events"][0]["v1"], "a+++b");

    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> bodies;
    };
    // An array is read as JSON, other text is split at +++ and empty pieces are dropped. The
    // second case splits into four pieces, of which one is kept; a broken array gives nothing
    // instead of being split.
    const Case cases[] = {
        {"older joined form", "{\"x\":1}+++{\"y\":2}+++", {"{\"x\":1}", "{\"y\":2}"}},
        {"empty pieces dropped", "+++{\"x\":1}++++++", {"{\"x\":1}"}},
        {"array", "[\"{}\",\"a+++b\"]", {"{}", "a+++b"}},
        {"nothing", "", {}},
        {"broken array", "[\"x\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVBrokenNetworkLog::ParseStored(c.stored), c.bodies);
    }
    std::string many;
    // 2005 pieces against a limit of 2000: the oldest five, 0 to 4, go, and 5 comes first.
    for (int i = 0; i < 2005; ++i) many += std::to_string(i) + "+++";
    const auto capped = QVBrokenNetworkLog::ParseStored(many);
    ASSERT_EQ(capped.size(), 2000u);
    EXPECT_EQ(capped.front(), "5");
}

} // namespace
