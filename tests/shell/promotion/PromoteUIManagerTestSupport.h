#pragma once
// The own interstitials on the sample's built-in templates: a promotion client against the local server,
// interstitials put into its queue as an answer would, a cached video copied from the media fixture, and
// counters of the interstitial start, stop and failure the screens announce.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/CoreBindings.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/services/EventTriggerListener.h"
#include "engine/audio/AudioListener.h"
#include "engine/setup/EngineSetup.h"
#include "shell/ShellBindings.h"
#include "shell/promotion/PromoteUIManager.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/promotion/PromoteTestSupport.h"

namespace interstitial_test {

using namespace promote_test;
using MoreGame::InterstitialDataModel;
using MoreGame::PromoteManager;
using MoreGame::PromoteUIManager;

using shell_test::BRIDGE;
using shell_test::ProjectRoot;
using shell_test::SampleResources;
inline std::filesystem::path VideoFixture() { return ProjectRoot() / "tests" / "fixtures" / "media" / "interstitial_15s.mp4"; }

constexpr const char* CHANNEL_UTILS = shell_test::CHANNEL;
constexpr const char* STORE_LINK = "https://store.example/app/com.partner.game";

class InterstitialFixture : public PromoteServerTest {
protected:
    void SetUp() override {
        PromoteServerTest::SetUp();
        host->Answer(CHANNEL_UTILS, "android_call_action_return_string", 1402,
                     [this](const engine::JavaCall&) { return std::optional<std::string>(language); });
        AnswerEntries(R"({"act":0})");
        AnswerInterstitial(R"({"act":0,"msg":""})");
        AnswerReports();
    }

    // A run on the sample's built-in resources, its client made and settled, the announcements counted.
    void Start(int width = 1280, int height = 720, const std::filesystem::path& resources = SampleResources()) {
        StartRun(width, height);
        engine::EngineSetupOptions options;
        options.resourcesFolder = resources;
        options.openPreferences = false;
        engine::InstallEngine(*rt, options);
        engine::PlayerPrefs::SetStore(prefs);
        RegisterCoreTypes();
        RegisterShellTypes();
        I18N::Reset();
        ZNUtils::OnInterstitialStart().Add([this] { ++starts; });
        ZNUtils::OnInterstitialStop().Add([this] { ++stops; });
        ZNUtils::OnInterstitialFail().Add([this] { ++fails; });
        client = &Client();
        Steps(0.25f);
    }

    std::shared_ptr<InterstitialDataModel> Picture(const std::string& app) {
        auto item = Common(app);
        item->materialType = "pic";
        item->materialsPic = MoreGame::PicMaterialModel{server->Url("/p/" + app + ".png")};
        return item;
    }
    // A video interstitial whose file is in the cache: the media fixture, or the given bytes.
    std::shared_ptr<InterstitialDataModel> Video(const std::string& app, bool skip = true, float skipDelay = 5,
                                                 const std::string* bytes = nullptr) {
        auto item = Common(app);
        item->materialType = "vid";
        item->isVideoSkip = skip;
        item->videoJumpDelay = skipDelay;
        item->materialsVid = MoreGame::VidMaterialModel{server->Url("/v/" + app + ".mp4"), app + " trailer",
                                                        server->Url("/v/" + app + "_end.png"), app + " is fun"};
        std::string path = client->GetVideoFullLocalPath(item->VideoUrl());
        if (bytes) {
            std::ofstream(path, std::ios::binary) << *bytes;
        } else {
            std::filesystem::copy_file(VideoFixture(), path, std::filesystem::copy_options::overwrite_existing);
        }
        return item;
    }
    void Hold(const std::shared_ptr<InterstitialDataModel>& item) { client->mInterstitialData.push_back(item); }

    // A press and release through the press-and-release click; its action runs 0.2 s later.
    void PressAndRelease(engine::Component* c) { PressAndRelease(c->gameObject()); }
    void PressAndRelease(engine::SceneObject* o) {
        auto* listener = TAVRO::MODULE::EventTriggerListener::Get(o);
        engine::PointerEventData data(nullptr);
        listener->OnDown.Invoke(o, data);
        listener->OnUp.Invoke(o, data);
        Steps(0.25f);
    }

    // Texts of the host calls with the action (OpenURL is 1).
    std::vector<std::string> HostCalls(int action, const std::string& className = BRIDGE) const {
        std::vector<std::string> out;
        for (const engine::JavaCall& call : host->Calls())
            if (call.action == action && call.className == className) out.push_back(call.text);
        return out;
    }
    // The queued reports holding the text.
    std::size_t QueuedReports(const std::string& part) const {
        std::size_t n = 0;
        for (const std::string& report : PromoteManager::mReportLog())
            if (report.find(part) != std::string::npos) ++n;
        return n;
    }

    PromoteManager* client = nullptr;
    std::string language = "english";
    int starts = 0, stops = 0, fails = 0;

private:
    std::shared_ptr<InterstitialDataModel> Common(const std::string& app) {
        auto item = std::make_shared<InterstitialDataModel>();
        item->appId = app;
        item->appName = app + " name";
        item->appLink = STORE_LINK;
        item->icon = server->Url("/p/" + app + "_icon.png");
        return item;
    }
};

} // namespace interstitial_test
