/*
 * Checks ad reports from the moment one is queued until the server has accepted it. ReportAd()
 * puts its arguments as JSON text at the back of a static queue; while the network is reachable,
 * the client's service loop posts from the head, up to five per cycle, and removes a report once
 * its post succeeds. The server route checks each signature and can be told to fail. Because
 * queued reports outlast a run through the preferences, the tests also restart the runtime and
 * split the stored text again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/runtime/WallClock.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/Md5.h"
#include "shell/promotion/ReportModels.h"
#include "tests/shell/promotion/PromoteTestSupport.h"

using namespace promote_test;
using MoreGame::PromoteManager;

namespace {

// The signature as the server checks it: every character outside 7-bit ASCII counts as one "?".
std::string ServerSign(const std::string& body, const std::string& key) {
    std::string ascii;
    // Only the signed copy is reduced; the body itself stays UTF-8. 视 is E8 A7 86: E8 adds a
    // question mark, A7 and 86 have the top bits 10 and add nothing, so 视频一 signs as three
    // question marks.
    for (std::size_t i = 0; i < body.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(body[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            ascii += '?'; // a lead byte; its continuation bytes add nothing
        }
    }
    return engine::Md5::Hex(ascii + key, false);
}

class PromoteReportsTest : public PromoteServerTest {
protected:
    void SetUp() override {
        PromoteServerTest::SetUp();
        AnswerEntries(R"({"act":0,"msg":""})");
        AnswerInterstitial(R"({"act":0,"msg":""})");
        server->AddRoute(
            REPORT_PATH,
            [this](const testserver::RecordedRequest& request, testserver::TestReply& reply) {
                // A wrong signature is only counted, not refused, so it shows up in the final
                // assertion without changing how the client sends.
                bool signedRight = request.Header("sign") == ServerSign(request.body, APP_ID);
                if (!signedRight) ++badSignatures;
                reply = testserver::TestReply::Text(failWith.load() ? failWith.load() : 200, R"({"act":1,"msg":"ok","data":null})",
                                                    "application/json");
            });
    }
    // The index goes into videoId, which lets Received() prove order, repeats and gaps.
    void Queue(PromoteManager& client, int count, const std::string& videoName = "clip") {
        for (int i = 0; i < count; ++i)
            client.ReportAd("com.x", "show", "", "inner", "inter", "inner", "", videoName, std::to_string(i), "");
    }
    // The videoId of each report the server received, in order.
    std::vector<std::string> Received() const {
        std::vector<std::string> ids;
        for (const auto& request : server->RequestsTo(REPORT_PATH)) {
            MoreGame::ReportRequestModel report;
            EXPECT_TRUE(engine::serial::FromText(request.body, report)) << request.body;
            ids.push_back(report.videoId);
        }
        return ids;
    }
    // Atomic because the route handler, run by the server, shares it with the test body.
    std::atomic<int> badSignatures{0};
    // Zero stands for success (200); any other value is sent as the HTTP status.
    std::atomic<int> failWith{0};
};

TEST_F(PromoteReportsTest, ReportsAreSignedAndSentFivePerCycle) {
    StartRun();
    PromoteManager& client = Client();
    Queue(client, 11);
    client.ReportAd("com.x", "click", "", "inner", "inter", "inner", "", "视频一", "11", "");
    ASSERT_EQ(PromoteManager::mReportLog().size(), 12u);
    Steps(9.5f);
    EXPECT_TRUE(server->RequestsTo(REPORT_PATH).empty()) << "nothing is sent at once";
    const std::vector<std::size_t> totals = {5, 10, 12};
    for (std::size_t total : totals) {
        // Left in the queue after each cycle: 12 - 5 = 7, 12 - 10 = 2, 12 - 12 = 0. The half
        // second afterwards would reveal a sixth post in the same cycle, since the total must
        // still match.
        ASSERT_TRUE(StepUntil([&] { return PromoteManager::mReportLog().size() == 12 - total; }, 11));
        Steps(0.5f);
        EXPECT_EQ(server->RequestsTo(REPORT_PATH).size(), total);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(badSignatures, 0);
    const auto last = server->RequestsTo(REPORT_PATH).back();
    EXPECT_NE(last.body.find(R"("videoName":"视频一")"), std::string::npos) << "the body goes as UTF-8: " << last.body;
    EXPECT_EQ(last.Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(engine::PlayerPrefs::GetString(PromoteManager::MORE_GAME_REPORT_EVENT), "");
}

TEST_F(PromoteReportsTest, ReportCarriesItsFieldsAndTheLocalTime) {
    StartRun();
    using namespace std::chrono;
    // Zone and time are fixed before ReportAd(), which stamps the report when it is queued:
    // 06:05:09 UTC plus eight hours gives 14:05:09.
    engine::WallClock::Of().SetZone(hours(8), "China Standard Time");
    engine::WallClock::Of().Set(engine::WallClock::TimePoint(milliseconds(1709445909000))); // 06:05:09 UTC
    PromoteManager& client = Client();
    client.ReportAd("com.x", "show", "http://i/p.png", "inner", "inter", "inner", "", "", "", "http://i/p.png");
    EXPECT_EQ(PromoteManager::mReportLog().front(),
              R"({"udid":"udid-1","appId":"com.tavro.demo","promoteAppId":"com.x","deviceType":"IOS",)"
              R"("channel":"GOOGLE_PLAY","version":"2.0.1","actionType":"show","adSource":"inner","adShowType":"inter",)"
              R"("entranceSource":"","pictureId":"http://i/p.png","videoName":"","videoId":"","pictureName":"http://i/p.png",)"
              R"("adLocation":"inner","localTime":"2024-03-03 14:05:09","localTimeZone":"\u002b08:00"})");
}

TEST_F(PromoteReportsTest, ZoneFollowsTheSystemZone) {
    const char* old = std::getenv("TZ");
    // Copied, because setenv() may change the text that getenv() pointed to; afterwards old only
    // tells whether TZ was set.
    const std::string saved = old ? old : "";
    struct Case {
        const char* zone;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{"Asia/Shanghai", "\\u002b08:00"},
                                           {"Asia/Kolkata", "\\u002b05:30"},
                                           {"America/New_York", ""}}) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        // A new run for each zone, after tzset(), so that it starts with the changed TZ.
        StartRun();
        PromoteManager& client = Client();
        Queue(client, 1);
        // Reports of earlier zones may still be queued, so the newest is read.
        std::string report = PromoteManager::mReportLog().back();
        // 17 is the length of the searched text, so zone begins at the value and still carries the
        // closing quote and brace.
        std::string zone = report.substr(report.find(R"("localTimeZone":")") + 17);
        // New York is five hours west in winter and four in summer.
        if (std::string(c.text).empty()) {
            EXPECT_TRUE(zone == R"(-05:00"})" || zone == R"(-04:00"})") << zone;
        } else {
            EXPECT_EQ(zone, std::string(c.text) + R"("})");
        }
    }
    // TZ belongs to the whole process, so it is put back for later tests; the loop uses no ASSERT
    // that could return before this.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(PromoteReportsTest, OfflineReportsSurviveARestart) {
    SetReachable(false);
    StartRun();
    Queue(Client(), 12);
    Steps(31.0f);
    EXPECT_TRUE(server->RequestsTo(REPORT_PATH).empty());
    EXPECT_EQ(PromoteManager::mReportLog().size(), 12u);
    SetReachable(true);
    StartRun(); // the same preferences
    Client();
    Steps(0.1f);
    EXPECT_EQ(PromoteManager::mReportLog().size(), 12u) << "loaded when the client starts";
    ASSERT_TRUE(StepUntil([] { return PromoteManager::mReportLog().size() == 7; }, 11));
    Steps(0.5f);
    // One cycle after the restart sends the five oldest, so the stored order was kept.
    EXPECT_EQ(Received(), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
}

TEST_F(PromoteReportsTest, FailedPostKeepsTheReportAtTheHead) {
    failWith = 500;
    StartRun();
    PromoteManager& client = Client();
    Queue(client, 3);
    ASSERT_TRUE(StepUntilRequests(REPORT_PATH, 1, 11));
    Steps(1.0f);
    EXPECT_EQ(server->RequestsTo(REPORT_PATH).size(), 1u) << "a failure ends the step";
    EXPECT_EQ(PromoteManager::mReportLog().size(), 3u);
    failWith = 0;
    ASSERT_TRUE(StepUntil([] { return PromoteManager::mReportLog().empty(); }, 11));
    // Report 0 appears twice: once for the 500, then again at the head of the next cycle, followed
    // by 1 and 2.
    EXPECT_EQ(Received(), (std::vector<std::string>{"0", "0", "1", "2"}));
}

TEST_F(PromoteReportsTest, StoredQueueSplitsIntoTheSameReports) {
    StartRun();
    engine::PlayerPrefs::SetString(PromoteManager::MORE_GAME_REPORT_EVENT, "A+++B+++");
    PromoteManager::InitReportLog();
    EXPECT_EQ(PromoteManager::mReportLog(), (std::deque<std::string>{"A", "B"}));
    PromoteManager::SaveReportLog();
    EXPECT_EQ(engine::PlayerPrefs::GetString(PromoteManager::MORE_GAME_REPORT_EVENT), "A+++B+++");
    // Emptied so that the next result can only come from the stored text, here with a separator in
    // front, a doubled one and none at the end.
    PromoteManager::mReportLog().clear();
    engine::PlayerPrefs::SetString(PromoteManager::MORE_GAME_REPORT_EVENT, "+++A++++++B");
    PromoteManager::InitReportLog();
    EXPECT_EQ(PromoteManager::mReportLog(), (std::deque<std::string>{"A", "B"})) << "empty pieces are dropped";

    // A report whose values hold "+" comes back whole.
    PromoteManager::mReportLog().clear();
    // The first value contains the separator itself, the second a lone plus; neither may split the
    // report.
    Queue(Client(), 1, "A+++B+++");
    Queue(Client(), 1, "+");
    const std::deque<std::string> queued = PromoteManager::mReportLog();
    PromoteManager::SaveReportLog();
    PromoteManager::mReportLog().clear();
    PromoteManager::InitReportLog();
    EXPECT_EQ(PromoteManager::mReportLog(), queued);
}

TEST_F(PromoteReportsTest, QueueKeepsTheNewest2000) {
    StartRun();
    PromoteManager& client = Client();
    // Numbers 0 to 2002 are queued without a frame in between, so nothing is sent and only the
    // limit can remove reports: 0, 1 and 2 go.
    Queue(client, 2003);
    ASSERT_EQ(PromoteManager::mReportLog().size(), 2000u);
    EXPECT_NE(PromoteManager::mReportLog().front().find(R"("videoId":"3")"), std::string::npos);
    EXPECT_NE(PromoteManager::mReportLog().back().find(R"("videoId":"2002")"), std::string::npos);
}

} // namespace
