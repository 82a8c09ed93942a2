/*
 * Drives the start-up component frame by frame and checks what it leaves behind: the load
 * patterns, the logger's flag, the stored command sequence, the two switch objects and the
 * console's runners. The start-up spreads over frames, so the tests step until the console switch
 * exists and take that object as the sign that it has finished. The first fixture sits on the
 * shared Lua host and steers the run through the settings asset. The second registers types and
 * classes itself and steers the run through files: a built package and a fix waiting in the
 * background folder. Both switch the process-wide logger back on when they end.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/CoreBindings.h"
#include "core/config/SettingReader.h"
#include "engine/lua/ClassList.h"
#include "engine/serial/Template.h"
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "packages/PackageHooks.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/loading/SceneResourcesManager.h"
#include "packages/manager/BundleManager.h"
#include "startup/boot/GameLaunch.h"
#include "startup/devtools/ConsoleServer.h"
#include "startup/StartupBindings.h"
#include "startup/devtools/RuntimeDebug.h"
#include "startup/lua/LuaClassHook.h"
#include "startup/lua/LuaManagerMain.h"
#include "tests/packages/PackageTestFolders.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a settings asset of its own, so flags, keys and sequences changed by one test
// don't reach the next.
class GameLaunchTest : public LuaHostFixture {
protected:
    GameLaunchTest() {
        // The fresh asset is registered before the cache is reset; the next SettingReader::Asset()
        // then has to look it up again instead of answering the one an earlier test changed.
        engine::Resources::Register("SettingAsset", std::make_shared<SettingAsset>());
        SettingReader::ResetCache();
    }
    // A launch with logging off, or a console switched off, leaves the logger disabled for the
    // whole process. Later tests read captured messages, so it goes back on here.
    ~GameLaunchTest() override {
        engine::Log::SetEnabled(true);
        SettingReader::ResetCache();
    }

    // Runs the start-up until the last switch exists, at most a few hundred frames.
    void Launch(int consolePort = GameLaunch::CONSOLE_PORT) {
        // The port is set before the first frame is stepped. The result of Find is tested ahead of
        // each step, so no further frame runs once the switch is there.
        engine::SceneObject::Create("Launch")->AddComponent<GameLaunch>()->consolePort = consolePort;
        for (int i = 0; i < 300 && !engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH); ++i) Frames(1);
        ASSERT_NE(engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH), nullptr) << "the start-up did not finish";
    }
    // Matches a whole message, not a part of one. The messages are copied into a local first, so
    // that begin and end belong to the same vector.
    bool Logged(const std::string& text) const {
        std::vector<std::string> errors = log.Errors();
        return std::find(errors.begin(), errors.end(), text) != errors.end();
    }
};

TEST_F(GameLaunchTest, ADeviceRunGetsBundlePatternsTheHotFixSwitchTheDefaultSequenceAndBothSwitches) {
    SettingAsset* settings = SettingReader::Asset();
    ASSERT_NE(settings, nullptr);
    // The starting values differ from the expected results: the hot fix flag must turn true by
    // itself, and the empty sequence must be filled with the default one.
    settings->IsNeedHotFix = false;
    settings->IsLogEnabled = false;
    settings->CommandPostions = std::vector<CommandPosEnum>{};
    Launch();

    EXPECT_TRUE(settings->IsNeedHotFix);
    // The casts give null for a pattern of another type. Assets and scenes must each hold a bundle
    // pattern, and the comparison of the pointers shows that these are two separate objects.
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
    // The log switch carries the sequence from the settings, which the start-up has just filled
    // in; the console switch has a fixed sequence that the settings don't influence here.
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
    // Not empty, so the start-up has to leave it alone and hand it to the log switch; compare the
    // empty vector in the test above, which is replaced.
    const std::vector<CommandPosEnum> own{CommandPosEnum::Left, CommandPosEnum::Right};
    settings->CommandPostions = own;
    Launch();
    EXPECT_TRUE(Logged(GameLaunch::LOG_ON_REMINDER));
    EXPECT_TRUE(engine::Log::IsEnabled());
    EXPECT_EQ(*settings->CommandPostions, own);
    EXPECT_EQ(engine::SceneObject::Find(GameLaunch::LOG_SWITCH)->GetComponent<RuntimeDebug>()->CommandPositions, own);
}

// "DONE" says that the text was handled, not that it worked. The first text runs, error('boom')
// compiles and then fails while running, and "this is not lua" doesn't compile. A caller learns of
// the failures from the log alone.
TEST_F(GameLaunchTest, TheConsoleRunnersAnswerDoneWhetherTheTextRanOrFailed) {
    EXPECT_EQ(GameLaunch::RunOnContainerHost("RanHere = 1"), "DONE");
    EXPECT_EQ(GameLaunch::RunOnContainerHost("error('boom')"), "DONE");
    EXPECT_EQ(GameLaunch::RunOnSubGameHost("this is not lua"), "DONE");
    EXPECT_FALSE(log.Errors().empty()); // the failures are logged
}

TEST_F(GameLaunchTest, SwitchingTheConsoleOffTurnsLoggingOffAndLeavesBothRunners) {
    // Switched on first, so that the disabled state checked below is the work of OnConsoleSwitch.
    engine::Log::SetEnabled(true);
    GameLaunch::OnConsoleSwitch(false);
    EXPECT_FALSE(engine::Log::IsEnabled());
    // The actions are fetched after the console was switched off, which shows that they don't
    // depend on a running console.
    ConsoleServer::CustomAction sub = ConsoleServer::GetCustomAction("enterlua");
    ConsoleServer::CustomAction main = ConsoleServer::GetCustomAction("enterluamain");
    ASSERT_TRUE(sub && main);
    EXPECT_EQ(main("SeenByMain = true"), "DONE");
    EXPECT_EQ(sub("SeenBySub = true"), "DONE");
    // Both globals are looked up in the container host's interpreter. SeenByMain is there and
    // SeenBySub is nil, so "enterlua" and "enterluamain" don't write to the same Lua state.
    EXPECT_EQ(Eval<bool>(LuaManagerMain::Instance()->GetLuaEnv(), "SeenByMain"), true);
    EXPECT_EQ(Eval<bool>(LuaManagerMain::Instance()->GetLuaEnv(), "SeenBySub == nil"), true);
}

struct ConsoleKeyCase {
    const char* name;
    const char* configured; // the settings' key
    const char* sent;       // the key the request carries
    // The expected HTTP status. The request below answers -1 when no response arrives, which
    // matches none of the cases.
    int status;
};

TEST_F(GameLaunchTest, TheConsoleSwitchStartsTheConsoleWithTheSettingsKeyAndStopsIt) {
    // Set before the launch, so that the console listens on the loopback address the client
    // connects to.
    ConsoleServer::SetBindAddress("127.0.0.1");
    Launch(0); // a free port
    RuntimeDebug* consoleSwitch = engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH)->GetComponent<RuntimeDebug>();
    SettingAsset* settings = SettingReader::Asset();
    // Only a key that is set and equal gets 200. The second case differs in the last character
    // alone, 7 against 8. The third sends an empty key to an empty setting and still gets 401: two
    // empty strings don't count as a match.
    const ConsoleKeyCase cases[] = {
        {"the settings' key", "Key-From_Settings-7", "Key-From_Settings-7", 200},
        {"another key", "Key-From_Settings-7", "Key-From_Settings-8", 401},
        {"no key in the settings", "", "", 401},
        {"no key in the settings, a guessed one sent", "", "Key-From_Settings-7", 401},
    };
    for (const ConsoleKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The key changes between rounds while the console is stopped, and the same switch object
        // serves all rounds. Each start must therefore use the key of the moment, not one
        // remembered from the launch.
        settings->ConsoleAccessKey = c.configured;
        engine::Log::SetEnabled(false);
        consoleSwitch->OnEnableStateChanged.Invoke(true);
        EXPECT_TRUE(engine::Log::IsEnabled());
        ASSERT_TRUE(ConsoleServer::isRunning());
        const int port = ConsoleServer::Port();
        ASSERT_GT(port, 0);
        // Shows that the 0 given to Launch reached the console instead of the default port.
        EXPECT_NE(port, GameLaunch::CONSOLE_PORT);
        const std::string target = std::string("/console/out?key=") + c.sent;
        // The client blocks until it has an answer, so it runs on a thread of its own while this
        // one keeps stepping frames. Waiting without frames could hold up work that the main loop
        // has to do. Port and target are captured by value.
        auto answer = std::async(std::launch::async, [port, target] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(20, 0);
            auto res = client.Get(target);
            return res ? res->status : -1;
        });
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) Frames(1);
        EXPECT_EQ(answer.get(), c.status);

        // Stops the server, so the next round starts a new one with the next key.
        consoleSwitch->OnEnableStateChanged.Invoke(false);
        EXPECT_FALSE(engine::Log::IsEnabled());
        EXPECT_FALSE(ConsoleServer::isRunning());
    }
    // The text searched for is the common beginning of both keys, so neither the configured key
    // nor the wrong one that was sent may turn up in the captured log.
    for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("Key-From_Settings"), std::string::npos) << line;
}

} // namespace

namespace {

// A start on scratch folders with a launchable main-app package and a hot fix fetched during an earlier run,
// waiting in the persistent folder to be deployed.
class GameLaunchHotfixTest : public ::testing::Test {
protected:
    GameLaunchHotfixTest() {
        RegisterCoreTypes();
        RegisterPackageTypes();
        InstallPackageHooks();
        RegisterStartupTypes();
        // The callback fills the list it is given, from the engine's classes up to those of the
        // start-up.
        LuaClassHook::SetClassList([](engine::lua::ClassList& classes) {
            engine::AddEngineClasses(classes);
            AddCoreClasses(classes);
            AddPackageClasses(classes);
            AddStartupClasses(classes);
        });
        engine::Resources::Register(
            "LuaEnvStarter",
            engine::Template::Parse(R"({"name": "LuaEnvStarter", "components": [{"type": "LuaEnvStarter"}]})", "LuaEnvStarter"));
    }
    ~GameLaunchHotfixTest() override { engine::Log::SetEnabled(true); }

    // Where a fetched fix waits: the files under "unzipped" and the task list in task_info.json.
    fs::path Background() const { return folders.Persistent() / "AssetBundle" / "background"; }

    // Declared before the folders: members are destroyed in reverse order, so the capture is still
    // there while the folders are torn down.
    test_support::LogCapture log;
    package_test::PackageTestFolders folders;
};

TEST_F(GameLaunchHotfixTest, AWaitingHotFixIsDeployedAndItsCommandRunBeforeTheShellsTemplate) {
    ASSERT_TRUE(folders
                    .Build("mainapp", 1,
                           {package_test::BundleSpec{"mainapp/prefabs", {"Assets/MainApp/Prefabs/GameLaunch.prefab"},
                                                     R"({"name": "GameLaunch", "components": []})"}})
                    .ok);
    // The fix of the earlier run: unzipped, its task at ToBeCopied.
    test_support::WriteFile(Background() / "unzipped" / "mainapp" / "fixed.txt", "fixed");
    // Three literals join into one JSON text. The middle one needs the delimiter J because the
    // command ends in a bracket followed by a double quote, which would close a plain raw string.
    // The state starts at 2 with an empty deployedTime.
    test_support::WriteFile(Background() / "task_info.json",
                            R"({"tasks":[{"url":"http://127.0.0.1:9/fix/","md5":"00000000000000000000000000000000",)"
                            R"J("luaCmd":"HotFixRan = true; Log.Log('hot fix command ran')","fileName":"p1.zip",)J"
                            R"("downloadedTime":"20260101000000","deployedTime":"","_state":2}]})");

    engine::SceneObject::Create("Launch")->AddComponent<GameLaunch>();
    // At most 600 steps of 1/60 s, ten seconds of game time.
    for (int i = 0; i < 600 && !engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH); ++i)
        folders.Runtime().Step(1.0f / 60);
    ASSERT_NE(engine::SceneObject::Find(GameLaunch::CONSOLE_SWITCH), nullptr) << "the start-up did not finish";

    // Deployment has three visible results: the file is in the live package, the unzipped folder
    // is gone, and the task saved on disk has gone from state 2 to 4.
    EXPECT_EQ(package_test::PackageTestFolders::Read(folders.LivePackage("mainapp") / "fixed.txt"), "fixed");
    EXPECT_FALSE(fs::exists(Background() / "unzipped"));
    EXPECT_NE(package_test::PackageTestFolders::Read(Background() / "task_info.json").find(R"("_state":4)"),
              std::string::npos);
    ASSERT_NE(LuaManagerMain::Instance(), nullptr);
    auto lua = LuaManagerMain::Instance()->GetLuaEnv();
    ASSERT_TRUE(lua);
    // The global is read from the container host, so this is the interpreter the command ran in.
    EXPECT_EQ(lua->GetGlobal<bool>("HotFixRan"), true);
    // Templates out of bundles are named by their lower-cased asset name.
    EXPECT_NE(engine::SceneObject::Find("gamelaunch(Clone)"), nullptr) << "the shell's template was instantiated";
    EXPECT_FALSE(log.HasError("The start-up template is missing"));

    // The command's line comes before the shell's part of the start-up (the reminder follows the template).
    const std::vector<std::string> lines = log.Texts();
    // Answers the index of the first equal line, or lines.size() if there is none. That is why the
    // command's line is first checked to lie below the size, and only then compared with the
    // reminder's.
    auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    ASSERT_LT(at("hot fix command ran"), static_cast<long>(lines.size()));
    EXPECT_LT(at("hot fix command ran"), at(GameLaunch::LOG_OFF_REMINDER));
}

} // namespace
