#pragma once
// A run of the app for tracker two: tracker one's run with the analytics server also pointing at the local
// test server ("/track.do"), whose answer status is under the test's control.
#include "analytics/ombrelt/OmbreltHelper.h"
#include "analytics/ombrelt/QVBrokenNetworkLog.h"
#include "analytics/playtime/QVUtils.h"
#include "core/config/SettingReader.h"
#include "tests/analytics/TrackerRun.h"
#include "tests/support/WaitLimit.h"

namespace tracker_test {

class Tracker2Run : public TrackerRun {
protected:
    static constexpr const char* APP_KEY = "ombrelt-key";

    void SetUp() override {
        TrackerRun::SetUp();
        server->AddRoute("/track.do", [this](const testserver::RecordedRequest&, testserver::TestReply& reply) {
            reply.status = trackStatus.load();
        });
        Settings();
    }
    void TearDown() override {
        SettingReader::ResetCache();
        TrackerRun::TearDown();
    }

    // The settings of a run: the analytics server, the package id and the app's own settings record.
    void Settings() {
        Json settings = {{"trackingReleaseURL", Url("/v2")},
                         {"trackingDebugURL", Url("/log_entry")},
                         {"postTimeoutSeconds", timeoutSeconds},
                         {"analyticsServer", Url("")},
                         {"packageId", "com.tavro.app"}};
        engine::Resources::Register(AnalyticsSettings::ASSET_NAME,
                                    std::make_shared<engine::DataAsset>(AnalyticsSettings::ASSET_NAME, settings));
        AnalyticsSettings::Reload();
        SettingReader::ResetCache();
        engine::Resources::Register("SettingAsset", std::make_shared<engine::DataAsset>(
                                                        "SettingAsset", Json{{"GameName", gameName},
                                                                             {"isSingleGameApp", singleGameApp}}));
    }
    void NewRun() {
        NewRuntime();
        Settings();
    }
    void KillRun() {
        Kill();
        Settings();
    }

    TAVRO::OmbreltHelper* Start() {
        TAVRO::OmbreltHelper::Init("app-id", APP_KEY);
        return TAVRO::OmbreltHelper::Instance();
    }

    // Posts that reached "/track.do", in order.
    std::vector<testserver::RecordedRequest> TrackPosts() const {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server->Requests())
            if (r.path == "/track.do") out.push_back(r);
        return out;
    }
    // The event of each "/track.do" post.
    std::vector<Json> Events() const {
        std::vector<Json> out;
        for (const auto& r : TrackPosts()) out.push_back(Json::parse(r.body)["events"][0]);
        return out;
    }
    std::vector<Json> EventsNamed(const std::string& action) const {
        std::vector<Json> out;
        for (const Json& e : Events())
            if (e["action"] == action) out.push_back(e);
        return out;
    }
    bool WaitForTrackPosts(std::size_t count) {
        return StepUntil([&] { return TrackPosts().size() >= count; });
    }
    // Thirty frames, each ten of them after every post under way is answered: a slow machine gets the real
    // time its posts take without the simulated clock moving on meanwhile.
    void Settle() {
        for (int round = 0; round < 3; ++round) {
            test_support::AwaitWebRequests();
            for (int i = 0; i < 10; ++i) Frame();
        }
    }

    static void ExpectSignedTwo(const testserver::RecordedRequest& r) {
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("sign"), engine::Md5::Hex(r.body + APP_KEY, false)) << r.body;
    }

    std::atomic<int> trackStatus{200};
    std::string gameName = "GameTemplate";
    bool singleGameApp = false;
};

} // namespace tracker_test
