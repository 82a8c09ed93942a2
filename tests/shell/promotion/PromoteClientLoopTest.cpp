/*
 * Follows the promotion client's request cycle from start to shutdown, with canned server answers
 * and simulated game time. In each cycle the entry request comes first, unless an earlier answer
 * settled it, and the interstitial request follows while fewer than two items wait. That order
 * lets the tests use the arrival of an interstitial request as the sign that the entry step is
 * over. A test sets its answers before StartRun, takes the client with Client(), steps time and
 * then reads the client's state, the recorded requests, the log or PlayerPrefs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/WallClock.h"
#include "tests/shell/promotion/PromoteTestSupport.h"

using namespace promote_test;
using MoreGame::PromoteManager;

namespace {

// The two links differ so that a test can tell which entry was picked. Neither entry has an icon
// address, and the second leaves out several keys, yet the answer still counts as complete.
const char* TWO_ENTRIES =
    R"({"act":1,"msg":"","data":{"appInfo":[{"markType":"ad","roundAngle":12,"highIconUrl":"","lowIconUrl":"",)"
    R"("appLaunchUrl":"market://a","appName":"A"},{"appName":"B","appLaunchUrl":"market://b"}]}})";

// Only act 1 and act 0 settle the question: the first turns the feature on, the second off, and
// both raise the event. Any other act, a missing act, an error status, an empty body or a late
// answer leaves it open and silent, and the next cycle asks again.
TEST_F(PromoteServerTest, EntryAnswersDecideWhetherToAskAgain) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        int delayMs;
        bool finished;
        bool enabled;
        std::optional<bool> event; // what OnMoreGameEntryDataFinished said, none when it stayed silent
        bool askedAgain;           // a second entry request 10 s later
    };
    const std::vector<Case> cases = {
        {"act 1", TWO_ENTRIES, 200, 0, true, true, true, false},
        {"act 0", R"({"act":0,"msg":"off"})", 200, 0, true, false, false, false},
        {"act 2", R"({"act":2,"msg":""})", 200, 0, false, false, std::nullopt, true},
        {"no act", R"({"msg":"","data":{"appInfo":[{"appName":"A"}]}})", 200, 0, false, false, std::nullopt, true},
        {"status 500", R"({"act":1})", 500, 0, false, false, std::nullopt, true},
        {"empty answer", "", 200, 0, false, false, std::nullopt, true},
        {"past the time-out", TWO_ENTRIES, 200, 5600, false, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One server serves all the cases, so requests and faults left from the previous case
        // would spoil the counts and timing of this one.
        server->ClearRequests();
        server->ClearFaults();
        AnswerEntries(c.body, c.status);
        // An act 0 answer queues nothing, so the next cycle is sure to ask for an interstitial
        // again. The second such request marks that cycle below.
        AnswerInterstitial(R"({"act":0,"msg":"none"})");
        if (c.delayMs) server->SetFault(ENTRY_PATH, testserver::TestFault{.delay = std::chrono::milliseconds(c.delayMs)});
        StartRun();
        std::optional<bool> event;
        PromoteManager& client = Client();
        // The listener goes in before any waiting, so that an event raised in the first cycle is
        // not missed.
        client.OnMoreGameEntryDataFinished.Add([&event](bool on) { event = on; });
        // The first cycle: its entry request and its interstitial request have both completed.
        ASSERT_TRUE(StepUntilRequests(INTERSTITIAL_PATH, 1, c.delayMs ? 200.0f : 8.0f));
        EXPECT_EQ(client.isMoreGameEntryDataFetchFinished, c.finished);
        EXPECT_EQ(client.isMoreGameEnabled(), c.enabled);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(server->RequestsTo(ENTRY_PATH).size(), 1u);
        if (std::string(c.name) == "act 0") {
            EXPECT_TRUE(log.HasLine("PROMOTE: Server disable moregame"));
        }
        // The next cycle starts 10 s of game time after the first one.
        Steps(9.0f);
        EXPECT_EQ(server->RequestsTo(ENTRY_PATH).size(), 1u);
        // The result is not checked because this only passes time. Once the second interstitial
        // request is in, the entry step of that cycle has been decided, and the count below is
        // final.
        StepUntilRequests(INTERSTITIAL_PATH, 2, 3);
        EXPECT_EQ(server->RequestsTo(ENTRY_PATH).size(), c.askedAgain ? 2u : 1u);
    }
}

TEST_F(PromoteServerTest, RequestBodiesAreSentByteExactWithoutSignature) {
    AnswerEntries(R"({"act":2})");
    AnswerInterstitial(R"({"act":0,"msg":"none"})");
    // A screen taller than it is wide is what puts "PORT" into the interstitial body.
    StartRun(720, 1280);
    // A set clock runs on the simulated time, so the launch time reads the same later.
    engine::WallClock::Of().Set(engine::WallClock::TimePoint(std::chrono::milliseconds(1709445909250)));
    PromoteManager& client = Client();
    ASSERT_TRUE(StepUntilRequests(INTERSTITIAL_PATH, 1));
    auto entry = server->RequestsTo(ENTRY_PATH);
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(entry[0].method, "POST");
    // The bodies are compared as text, so the order of the keys and the lack of spaces are part of
    // what is checked.
    EXPECT_EQ(entry[0].body, R"({"channel":"GOOGLE_PLAY","appId":"com.tavro.demo","language":"EN"})");
    EXPECT_EQ(entry[0].Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_FALSE(entry[0].HasHeader("sign"));
    auto interstitial = server->RequestsTo(INTERSTITIAL_PATH);
    ASSERT_EQ(interstitial.size(), 1u);
    const std::string body = interstitial[0].body;
    // The launch time is read back from the client and not written out, so this test covers its
    // place in the body; its value has a test of its own.
    const std::string launch = client.launchTime();
    EXPECT_EQ(body, R"({"appId":"com.tavro.demo","channel":"GOOGLE_PLAY","deviceType":"IOS","landOrPort":"PORT",)"
                    R"("language":"EN","udid":"udid-1","launchTime":")" + launch + R"(","installList":[]})");
    EXPECT_FALSE(interstitial[0].HasHeader("sign"));
    // The msg of an act 0 answer ends up in the error log, here "none".
    EXPECT_TRUE(log.HasError("-> Get Interstitial Failed none"));
}

// The text lives in one static string that every call overwrites, so a returned pointer holds only
// until the next call. Callers copy it into a std::string at once. An empty extra leaves out the
// icon key.
const char* PicAnswer(const std::string& extra = R"("icon":"http://i/icon.png",)") {
    static std::string text;
    text = R"({"act":1,"msg":"","data":{"appLink":"market://x","appName":"X","appId":"com.x","materialType":"pic",)" + extra +
           R"("linkType":"store","appLaunchUrl":"x://","videoJumpDelay":2.5,"isVideoSkip":true,"materials":{"pic":"http://i/p.png"}}})";
    return text.c_str();
}

// The part must occur in the text: if it is not found, replace throws out_of_range. Only the first
// occurrence is removed.
std::string Without(std::string text, const std::string& part) {
    return text.replace(text.find(part), part.size(), "");
}

TEST_F(PromoteServerTest, InterstitialAnswersAreParsedKeyByKey) {
    struct Case {
        const char* name;
        std::string body;
        bool queued;
        std::string icon;
    };
    // A missing icon is accepted and read as empty, while a missing linkType rejects the whole
    // item.
    const std::vector<Case> cases = {
        {"complete", PicAnswer(), true, "http://i/icon.png"},
        {"without icon", PicAnswer(""), true, ""},
        {"without linkType", Without(PicAnswer(), R"("linkType":"store",)"), false, ""},
        {"act 0", R"({"act":0,"msg":"no ad"})", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearRequests();
        AnswerEntries(R"({"act":0})");
        AnswerInterstitial(c.body);
        StartRun();
        PromoteManager& client = Client();
        ASSERT_TRUE(StepUntilRequests(INTERSTITIAL_PATH, 1));
        ASSERT_EQ(client.mInterstitialData.size(), c.queued ? 1u : 0u);
        if (!c.queued) continue;
        const MoreGame::InterstitialDataModel& item = *client.mInterstitialData.front();
        EXPECT_EQ(item.icon, c.icon);
        EXPECT_EQ(item.appId, "com.x");
        EXPECT_EQ(item.linkType, "store");
        EXPECT_FLOAT_EQ(item.videoJumpDelay, 2.5f);
        EXPECT_TRUE(item.isVideoSkip);
        // With materialType "pic" only the picture materials are filled in, and the video ones
        // stay null.
        ASSERT_TRUE(item.materialsPic);
        EXPECT_EQ(item.materialsPic->pic, "http://i/p.png");
        EXPECT_FALSE(item.materialsVid);
    }
    // The rejected answer must name the key that was missing.
    EXPECT_TRUE(log.HasError("linkType"));
}

// Requests by time: one in the first cycle, a second about 10 s later, then none while two items
// wait, and a third once one of them has been used.
TEST_F(PromoteServerTest, AtMostTwoInterstitialsAreQueuedOneRequestPerCycle) {
    AnswerEntries(R"({"act":0})");
    AnswerInterstitial(PicAnswer());
    StartRun();
    PromoteManager& client = Client();
    ASSERT_TRUE(StepUntilRequests(INTERSTITIAL_PATH, 1));
    EXPECT_EQ(client.mInterstitialData.size(), 1u);
    Steps(9.0f);
    EXPECT_EQ(server->RequestsTo(INTERSTITIAL_PATH).size(), 1u) << "one request per cycle";
    ASSERT_TRUE(StepUntilRequests(INTERSTITIAL_PATH, 2, 3));
    EXPECT_EQ(client.mInterstitialData.size(), 2u);
    // Twelve seconds are longer than a cycle, so at least one cycle start passes with a full
    // queue.
    Steps(12.0f);
    EXPECT_EQ(server->RequestsTo(INTERSTITIAL_PATH).size(), 2u) << "two waiting: nothing more is asked";
    EXPECT_TRUE(client.isInterstitialReady()) << "a picture is ready";
    // This frees a place in the queue, and the third request below depends on it.
    client.SetCurrentInterstitial(nullptr); // shown
    Steps(10.5f);
    EXPECT_EQ(server->RequestsTo(INTERSTITIAL_PATH).size(), 3u);
}

// The number is kept in PlayerPrefs, so the second run goes on from the first and gets 2. Reading
// it twice within a run must not move it.
TEST_F(PromoteServerTest, SessionNumberAdvancesOncePerRun) {
    AnswerEntries(R"({"act":0})");
    AnswerInterstitial(R"({"act":0})");
    for (int run = 1; run <= 2; ++run) {
        StartRun();
        PromoteManager& client = Client();
        EXPECT_EQ(client.sessionId(), run);
        EXPECT_EQ(client.sessionId(), run) << "repeated reads answer the same number";
        EXPECT_EQ(client.sessionFlag(), std::to_string(run));
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("session_id"), 2);
}

TEST_F(PromoteServerTest, LaunchTimeIsLocalMillisecondsAtStart) {
    AnswerEntries(R"({"act":0})");
    AnswerInterstitial(R"({"act":0})");
    StartRun();
    using namespace std::chrono;
    // 2024-03-03 06:05:09.250 UTC, eight hours east.
    engine::WallClock::Of().SetZone(hours(8), "China Standard Time");
    // 1709445909250 plus eight hours (28800000 ms) gives the 1709474709250 expected below.
    engine::WallClock::Of().Set(engine::WallClock::TimePoint(milliseconds(1709445909250)));
    // The clock moves on 1.5 s before the first read. A time taken at the read and not at the
    // start would be about 1500 too high, far outside the tolerance of 1.
    Steps(1.5f);
    PromoteManager& client = Client();
    // The local clock at the start (14:05:09.250 on 3 March 2024, read as if it were UTC) in milliseconds.
    const std::string text = client.launchTime();
    EXPECT_NEAR(std::stod(text), 1709474709250.0, 1.0) << text;
    // The first ten digits are whole seconds. Comparing them as text also rules out exponent
    // notation, which stod would accept.
    EXPECT_EQ(text.substr(0, 10), "1709474709") << text;
    EXPECT_LE(text.size(), 16u) << "at most 15 significant digits and the point: " << text;
    Steps(2.0f);
    EXPECT_NEAR(std::stod(client.launchTime()), 1709474709250.0, 1.0) << "the start does not move";
    EXPECT_EQ(client.deviceModel(), "IOS");
}

// The argument decides what happens to entries whose picture is not cached. With true the entry is
// returned with a null icon for the caller to fetch; with false it is passed over, and here only
// the default icon is left.
TEST_F(PromoteServerTest, RandomIconTakesAnEntryOnlyWhenItsPictureIsThereOrSelfFetched) {
    AnswerEntries(TWO_ENTRIES);
    AnswerInterstitial(R"({"act":0,"msg":""})");
    StartRun();
    PromoteManager& client = Client();
    ASSERT_TRUE(StepUntil([&] { return client.IsEntryDataReady(); }));
    auto own = client.GetRandomIcon(true);
    ASSERT_NE(own, nullptr);
    // The pick is random, so either link is right.
    EXPECT_TRUE(own->link == "market://a" || own->link == "market://b") << own->link;
    EXPECT_EQ(own->icon, nullptr) << "not cached yet";
    auto fallback = client.GetRandomIcon(false);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->link, "") << "no built-in entries: the default icon";
    EXPECT_TRUE(client.GetBanners().empty());
    EXPECT_TRUE(client.GetTables().empty());
    EXPECT_EQ(client.GetTexAction(), nullptr);
}

TEST_F(PromoteServerTest, PreloadedIconsAreTakenWithTheirPictures) {
    // The sizes differ so that the width of the returned picture shows which address it came from.
    WriteFile("icons/low.png", engine::Texture2D(100, 100).EncodeToPNG());
    WriteFile("icons/high.png", engine::Texture2D(200, 200).EncodeToPNG());
    AnswerEntries(R"({"act":1,"msg":"","data":{"appInfo":[{"markType":"ad","roundAngle":12,"highIconUrl":")" +
                  Url("/icons/high.png") + R"(","lowIconUrl":")" + Url("/icons/low.png") +
                  R"(","appLaunchUrl":"market://a","appName":"A"}]}})");
    AnswerInterstitial(R"({"act":0,"msg":""})");
    StartRun();
    PromoteManager& client = Client();
    // Both pictures are downloaded ahead, although only the small one is handed out. Waiting for
    // the marks to clear makes sure that both files are saved.
    ASSERT_TRUE(StepUntil([&] { return client.mCachedTextures.size() == 2 && client.mDownloading.empty(); }));
    auto icon = client.GetRandomIcon(false);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->icon, nullptr);
    EXPECT_EQ(icon->icon->width(), 100) << "the small icon is the one shown";
    EXPECT_EQ(icon->link, "market://a");
    EXPECT_EQ(icon->markType, "ad");
    EXPECT_EQ(icon->roundAngle, 12);
    // The id is the last segment of the icon address, not its hash.
    EXPECT_EQ(icon->textureId, "low.png");
    EXPECT_EQ(icon->iconUrl, Url("/icons/low.png"));
}

TEST_F(PromoteServerTest, PauseAndDestructionStoreTheQueues) {
    AnswerEntries(R"({"act":0})");
    AnswerInterstitial(R"({"act":0,"msg":""})");
    StartRun();
    PromoteManager& client = Client();
    Steps(0.2f);
    EXPECT_NE(engine::SceneObject::Find(PromoteManager::LOG_SWITCH_NAME), nullptr) << "the hidden log switch";
    client.ReportAd("com.x", "show", "", "inner", "inter", "inner", "", "", "", "");
    // Pausing must store the reports by itself, so the stored text is checked before anything is
    // destroyed.
    rt->SetPaused(true);
    Steps(0.1f);
    EXPECT_NE(engine::PlayerPrefs::GetString(PromoteManager::MORE_GAME_REPORT_EVENT), "");
    rt->SetPaused(false);
    // This report comes after the pause has stored the queue, so finding "click" in the text later
    // proves that destruction stores it again.
    client.ReportAd("com.x", "click", "", "inner", "inter", "inner", "", "", "", "");
    // No such file exists, yet the line is expected in the stored map: destruction writes the map
    // as it stands.
    client.mCachedTextures.emplace_back("http://i/a.png", "/nowhere/a.png");
    client.DestroySelf();
    // The destruction takes effect while frames run, so the checks come after a few of them.
    Steps(0.1f);
    // The report queue is static and outlives the client, so it has to be emptied or the next run
    // would start with these reports.
    EXPECT_TRUE(PromoteManager::mReportLog().empty());
    const std::string stored = engine::PlayerPrefs::GetString(PromoteManager::MORE_GAME_REPORT_EVENT);
    EXPECT_NE(stored.find(R"("actionType":"click")"), std::string::npos) << stored;
    EXPECT_EQ(engine::PlayerPrefs::GetString(PromoteManager::CACHE_KEY), "http://i/a.png|/nowhere/a.png\n");
}

} // namespace
