#pragma once
// A promotion client against a local test server: the server plays the promotion and the tracking server,
// the Java host answers the device facts, the clock is simulated and the persistent folder and preferences
// are the test's own, so a second run can start on what the first one left.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/bridge/ZNUtilsActionCodes.h"
#include "core/config/G.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/net/Network.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "shell/promotion/PromoteManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace promote_test {

constexpr const char* ENTRY_PATH = "/promote_app/more/icon_info/v1";
constexpr const char* INTERSTITIAL_PATH = "/promote_app/cross/ad_info/v1";
constexpr const char* REPORT_PATH = "/v2/promo";
constexpr const char* APP_ID = "com.tavro.demo";

class PromoteServerTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        MoreGame::PromoteManager::isPromoteLogEnabled = true;
        m_promote = G::PROMOTE_SERVER;
        m_moreGame = G::MOREGAME_SERVER;
        m_tracking = G::TRACKING_SERVER;
        G::ConfigureServers(server->BaseUrl(), server->BaseUrl(), server->BaseUrl());
        host = std::make_shared<engine::ScriptableJavaHost>();
        const char* kx = "zn.utils.KXLibraryAndroid";
        host->Answer(kx, "android_callaction_retstring", 73, APP_ID);
        host->Answer(kx, "android_callaction_retstring", 126, "GOOGLE_PLAY");
        host->Answer(kx, "android_callaction_retstring", 105, "udid-1");
        host->Answer(kx, "android_callaction_retstring", 18, "2.0.1");
        SetReachable(true);
    }

    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::SetStore(nullptr);
        engine::Network::SetReachabilityOverride(std::nullopt);
        G::ConfigureServers(m_promote, m_moreGame, m_tracking);
        MoreGame::PromoteManager::isPromoteLogEnabled = false;
        TestServerFixture::TearDown();
    }

    // Answers for the two promotion paths; without them the server answers 404.
    void AnswerEntries(const std::string& body, int status = 200) {
        server->AddRoute(ENTRY_PATH, testserver::TestReply::Text(status, body, "application/json"));
    }
    void AnswerInterstitial(const std::string& body, int status = 200) {
        server->AddRoute(INTERSTITIAL_PATH, testserver::TestReply::Text(status, body, "application/json"));
    }
    void AnswerReports(int status = 200) {
        server->AddRoute(REPORT_PATH, testserver::TestReply::Text(status, R"({"act":1,"msg":"ok"})", "application/json"));
    }

    void SetReachable(bool on) {
        engine::Network::SetReachabilityOverride(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                    : engine::NetworkReachability::NotReachable);
    }

    // A new run over the same persistent folder and preferences; the client is not made yet.
    void StartRun(int width = 1280, int height = 720) {
        rt.reset();
        engine::RuntimeOptions o;
        o.app.persistentDataPath = persistent.Path();
        o.screen.width = width;
        o.screen.height = height;
        rt = std::make_unique<engine::Runtime>(o);
        engine::JavaHost::Install(host);
        engine::PlayerPrefs::SetStore(prefs);
    }

    // The client of this run (made, with its service loop started, on the first call).
    MoreGame::PromoteManager& Client() {
        MoreGame::PromoteManager* client = MoreGame::PromoteManager::Instance();
        EXPECT_NE(client, nullptr);
        return *client;
    }

    // Frames of 1/60 s; real time passes between them so that answers from the server can arrive.
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) Frame();
    }
    // Frames until done, at most maxSeconds of the clock (which stands while a slow answer is still coming).
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 8) {
        return test_support::FramesUntil(done, static_cast<int>(std::lround(maxSeconds * 60)), [this] { Frame(); });
    }
    void Frame() {
        rt->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waits in frames until the path has seen count requests, then for the answers under way, and a few frames
    // handle them.
    bool StepUntilRequests(const std::string& path, std::size_t count, float maxSeconds = 8) {
        bool seen = StepUntil([&] { return server->RequestsTo(path).size() >= count; }, maxSeconds);
        test_support::AwaitWebRequests();
        Steps(0.25f);
        return seen;
    }

    test_support::TempFolder persistent{"promote"};
    std::shared_ptr<engine::PreferencesStore> prefs = std::make_shared<engine::PreferencesStore>();
    std::shared_ptr<engine::ScriptableJavaHost> host;
    test_support::LogCapture log;
    std::unique_ptr<engine::Runtime> rt;

private:
    std::string m_promote, m_moreGame, m_tracking;
};

} // namespace promote_test
