#pragma once
// A run of the app for tracker one against the local test server: a runtime with the analytics settings
// pointing at the server ("/v2" release base, "/log_entry" debug base), preferences in a file that outlives a
// run, a set wall clock, forced reachability, and the server's answer status under the test's control.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/AnalyticsSettings.h"
#include "analytics/kxstat/KXStatFailedMsg.h"
#include "analytics/kxstat/KXStatHelper.h"
#include "analytics/kxstat/KXStatLog.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/storage/Md5.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace tracker_test {

using engine::Json;
using namespace std::chrono_literals;

// 2026-03-01 12:00:00 UTC.
inline engine::WallClock::TimePoint Noon() {
    return engine::WallClock::TimePoint(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 12h);
}

class TrackerRun : public testserver::TestServerFixture {
protected:
    static constexpr const char* KEY = "com.tavro.key";

    void SetUp() override {
        TestServerFixture::SetUp();
        server->AddRoute("/v2/*", [this](const testserver::RecordedRequest& request, testserver::TestReply& reply) {
            reply.status = status.load();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (reply.status == 200) m_accepted.push_back(request.body);
        });
        server->AddRoute("/log_entry/*", testserver::TestReply::Text(200, "ok"));
        engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        OpenPreferences();
        NewRuntime();
    }
    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        prefs.reset();
        engine::Network::SetReachabilityOverride(std::nullopt);
        TestServerFixture::TearDown();
    }

    void OpenPreferences() {
        prefs = std::make_shared<engine::PreferencesStore>();
        ASSERT_TRUE(prefs->Open(m_folder / "prefs.sqlite"));
        engine::PlayerPrefs::SetStore(prefs);
    }

    // A new run on the same preferences; the old one ends as a closing app's does.
    void NewRuntime() {
        rt.reset();
        engine::RuntimeOptions options;
        options.app.version = version;
        options.app.isDebugBuild = debugBuild;
        rt = std::make_unique<engine::Runtime>(options);
        Json settings = {{"trackingReleaseURL", Url("/v2")},
                         {"trackingDebugURL", Url("/log_entry")},
                         {"postTimeoutSeconds", timeoutSeconds}};
        engine::Resources::Register(AnalyticsSettings::ASSET_NAME,
                                    std::make_shared<engine::DataAsset>(AnalyticsSettings::ASSET_NAME, settings));
        engine::WallClock::Of().Set(Noon());
        engine::WallClock::Of().SetZone(8h, "China Standard Time");
    }

    // The process dies: nothing more reaches the preferences file; a new run opens it again.
    void Kill() {
        prefs->Close();
        engine::PlayerPrefs::SetStore(nullptr); // what the dying run still writes goes nowhere
        rt.reset();
        OpenPreferences();
        NewRuntime();
    }

    TAVROSTAT::KXStatHelper* StartTracker() {
        TAVROSTAT::KXStatHelper* t = TAVROSTAT::KXStatHelper::Instance();
        t->InitQV("com.tavro.app", KEY);
        return t;
    }

    void SetReachable(bool reachable) {
        engine::Network::SetReachabilityOverride(reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : engine::NetworkReachability::NotReachable);
    }

    void Frame(float dt = 1.0f / 60) {
        engine::WebRequestDriver::Instance().Wait(std::chrono::milliseconds(2));
        rt->Step(dt);
    }
    // Frames until done (real sockets are waited on, at most the given real time).
    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds limit = test_support::HANG_LIMIT,
                   float dt = 1.0f / 60) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame(dt);
        }
        return true;
    }
    bool WaitForPosts(std::size_t count) {
        return StepUntil([&] { return server->RequestCount() >= count; });
    }

    static std::size_t Stored() {
        auto& list = TAVROSTAT::KXStatLog::jsonList();
        return list ? list->list.size() : 0;
    }
    // The failed store as the preferences hold it.
    static TAVROSTAT::KXStatFailedMsg Persisted() {
        TAVROSTAT::KXStatFailedMsg stored;
        engine::serial::FromText(engine::PlayerPrefs::GetString(TAVROSTAT::KXStatLog::QVKeyName), stored);
        return stored;
    }
    std::vector<std::string> Accepted() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_accepted;
    }
    std::vector<testserver::RecordedRequest> Posts() const { return server->Requests(); }

    // Every post carries the signature of its raw body bytes with the key.
    static void ExpectSigned(const testserver::RecordedRequest& r, const std::string& key = KEY) {
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("sign"), engine::Md5::Hex(r.body + key, false)) << r.body;
    }

    std::string version = "1.4.4";
    bool debugBuild = false;
    int timeoutSeconds = 10;
    std::atomic<int> status{200};
    std::shared_ptr<engine::PreferencesStore> prefs;
    std::unique_ptr<engine::Runtime> rt;
    test_support::LogCapture log;

private:
    test_support::TempFolder m_folder{"tracker"};
    std::mutex m_mutex;
    std::vector<std::string> m_accepted;
};

} // namespace tracker_test
