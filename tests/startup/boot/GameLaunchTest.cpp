#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/config/SettingReader.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/loading/SceneResourcesManager.h"
#include "packages/manager/BundleManager.h"
#include "startup/boot/GameLaunch.h"
#include "startup/devtools/ConsoleServer.h"
#include "startup/devtools/RuntimeDebug.h"
#include "startup/lua/LuaManagerMain.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

class GameLaunchTest : public LuaHostFixture {
protected:
    GameLaunchTest() {
        engine::Resources::Register("SettingAsset", std::make_shared<SettingAsset>());
        SettingReader::ResetCache();
    }
    ~GameLaunchTest() override {
        engine::Log::SetEnabled(true);
        SettingReader::ResetCache();
    }

    // Runs the start-up until the last switch exists, at most a few hundred frames.
    void Launch(int consolePort = GameLaunch::CONSOLE_PORT) {
        engine::SceneObject::Create("Launch")->AddComponent<GameLaunch>()->consolePort = consolePort;
        for (int i = 0; i < 300 && !engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH); ++i) Frames(1);
        ASSERT_NE(engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH), nullptr) << "the start-up did not finish";
    }
    bool Logged(const std::string& text) const {
        std::vector<std::string> errors = log.Errors();
        return std::find(errors.begin(), errors.end(), text) != errors.end();
    }
};

TEST_F(GameLaunchTest, ADeviceRunGetsBundlePatternsTheHotFixSwitchTheDefaultSequenceAndBothSwitches) {
    SettingAsset* settings = SettingReader::Asset();
    ASSERT_NE(settings, nullptr);
    settings->IsNeedHotFix = false;
    settings->IsLogEnabled = false;
    settings->CommandPostions = std::vector<CommandPosEnum>{};
    Launch();

    EXPECT_TRUE(settings->IsNeedHotFix);
    auto assets = std::dynamic_pointer_cast<BundleLoadPattern>(ResourcesManager::LoadPattern());
    auto scenes = std::dynamic_pointer_cast<BundleLoadPattern>(SceneResourcesManager::LoadPattern());
    ASSERT_TRUE(assets && scenes);
    EXPECT_NE(assets, scenes);
    EXPECT_TRUE(BundleManager::WaitForLaunch());
    // The missing template is logged and the rest still happens; the reminder comes before logging goes off.
    EXPECT_TRUE(Logged(std::string("The start-up template is missing: ") + GameLaunch::LAUNCH_TEMPLATE));
    EXPECT_TRUE(Logged(GameLaunch::LOG_OFF_REMINDER));
    EXPECT_FALSE(engine::Log::IsEnabled());
    ASSERT_TRUE(settings->CommandPostions);
    EXPECT_EQ(*settings->CommandPostions, GameLaunch::DefaultLogSequence());
    engine::SceneObject* logSwitch = engine::SceneObject::Find(GameLaunch::LOG_SWITCH);
    ASSERT_NE(logSwitch, nullptr);
    EXPECT_EQ(logSwitch->GetComponent<RuntimeDebug>()->CommandPositions, GameLaunch::DefaultLogSequence());
    EXPECT_EQ(engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH)->GetComponent<RuntimeDebug>()->CommandPositions,
              GameLaunch::ConsoleSequence());

    // The log switch turns the logger on and off.
    logSwitch->GetComponent<RuntimeDebug>()->OnEnableStateChanged.Invoke(true);
    EXPECT_TRUE(engine::Log::IsEnabled());
    logSwitch->GetComponent<RuntimeDebug>()->OnEnableStateChanged.Invoke(false);
    EXPECT_FALSE(engine::Log::IsEnabled());
}

TEST_F(GameLaunchTest, LoggingOnInTheSettingsIsRemindedAndKeptAndAStoredSequenceIsUsed) {
    SettingAsset* settings = SettingReader::Asset();
    ASSERT_NE(settings, nullptr);
    settings->IsLogEnabled = true;
    const std::vector<CommandPosEnum> own{CommandPosEnum::Left, CommandPosEnum::Right};
    settings->CommandPostions = own;
    Launch();
    EXPECT_TRUE(Logged(GameLaunch::LOG_ON_REMINDER));
    EXPECT_TRUE(engine::Log::IsEnabled());
    EXPECT_EQ(*settings->CommandPostions, own);
    EXPECT_EQ(engine::SceneObject::Find(GameLaunch::LOG_SWITCH)->GetComponent<RuntimeDebug>()->CommandPositions, own);
}

TEST_F(GameLaunchTest, TheConsoleRunnersAnswerDoneWhetherTheTextRanOrFailed) {
    EXPECT_EQ(GameLaunch::RunOnContainerHost("RanHere = 1"), "DONE");
    EXPECT_EQ(GameLaunch::RunOnContainerHost("error('boom')"), "DONE");
    EXPECT_EQ(GameLaunch::RunOnSubGameHost("this is not lua"), "DONE");
    EXPECT_FALSE(log.Errors().empty()); // the failures are logged
}

TEST_F(GameLaunchTest, SwitchingTheConsoleOffTurnsLoggingOffAndLeavesBothRunners) {
    engine::Log::SetEnabled(true);
    GameLaunch::OnConsoleSwitch(false);
    EXPECT_FALSE(engine::Log::IsEnabled());
    ConsoleServer::CustomAction sub = ConsoleServer::GetCustomAction("enterlua");
    ConsoleServer::CustomAction main = ConsoleServer::GetCustomAction("enterluamain");
    ASSERT_TRUE(sub && main);
    EXPECT_EQ(main("SeenByMain = true"), "DONE");
    EXPECT_EQ(sub("SeenBySub = true"), "DONE");
    EXPECT_EQ(Eval<bool>(LuaManagerMain::Instance()->GetLuaEnv(), "SeenByMain"), true);
    EXPECT_EQ(Eval<bool>(LuaManagerMain::Instance()->GetLuaEnv(), "SeenBySub == nil"), true);
}

struct ConsoleKeyCase {
    const char* name;
    const char* configured; // the settings' key
    const char* sent;       // the key the request carries
    int status;
};

TEST_F(GameLaunchTest, TheConsoleSwitchStartsTheConsoleWithTheSettingsKeyAndStopsIt) {
    ConsoleServer::SetBindAddress("127.0.0.1");
    Launch(0); // a free port
    RuntimeDebug* consoleSwitch = engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH)->GetComponent<RuntimeDebug>();
    SettingAsset* settings = SettingReader::Asset();
    const ConsoleKeyCase cases[] = {
        {"the settings' key", "Key-From_Settings-7", "Key-From_Settings-7", 200},
        {"another key", "Key-From_Settings-7", "Key-From_Settings-8", 401},
        {"no key in the settings", "", "", 401},
        {"no key in the settings, a guessed one sent", "", "Key-From_Settings-7", 401},
    };
    for (const ConsoleKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings->ConsoleAccessKey = c.configured;
        engine::Log::SetEnabled(false);
        consoleSwitch->OnEnableStateChanged.Invoke(true);
        EXPECT_TRUE(engine::Log::IsEnabled());
        ASSERT_TRUE(ConsoleServer::isRunning());
        const int port = ConsoleServer::Port();
        ASSERT_GT(port, 0);
        EXPECT_NE(port, GameLaunch::CONSOLE_PORT);
        const std::string target = std::string("/console/out?key=") + c.sent;
        auto answer = std::async(std::launch::async, [port, target] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(20, 0);
            auto res = client.Get(target);
            return res ? res->status : -1;
        });
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) Frames(1);
        EXPECT_EQ(answer.get(), c.status);

        consoleSwitch->OnEnableStateChanged.Invoke(false);
        EXPECT_FALSE(engine::Log::IsEnabled());
        EXPECT_FALSE(ConsoleServer::isRunning());
    }
    for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("Key-From_Settings"), std::string::npos) << line;
}

} // namespace
