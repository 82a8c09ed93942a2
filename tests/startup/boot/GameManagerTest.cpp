/*
 * Tests the game manager between two Lua hosts: the container host, which runs the scripts that
 * call it, and the sub-game host, which it starts, keeps or rebuilds. StartGame changes the folder
 * at once but calls its handlers some frames later, so the tests step frames and count the calls.
 * The package's ready flag gates that step when the game changes. Script checks run through Run,
 * which turns a failed Lua assert into text. The last test leaves the hosts aside and works on the
 * handler list from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/layout/Common.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "startup/boot/GameCommonManager.h"
#include "startup/boot/GameManager.h"
#include "startup/boot/StartGameHandlers.h"
#include "startup/lua/LuaManager.h"
#include "startup/lua/LuaManagerMain.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

using Str = std::optional<std::string>;

class GameManagerTest : public LuaHostFixture {
protected:
    // The sub-game host on the game "Demo", its package ready.
    std::shared_ptr<engine::LuaState> StartedDemo() {
        // The folder name comes first, because the host is built on the folder that is current
        // when its interpreter is made; a later test reads it back as the global Folder.
        ResourcesManager::SetGameFolderName("Demo");
        std::shared_ptr<engine::LuaState> lua = LuaManager::Instance()->GetLuaEnv();
        SubGameBundleManager::Launch("Demo");
        // Comes after Launch, since launching a package makes it not ready until it is marked
        // again.
        SubGameBundleManager::SetIsReady(true);
        return lua;
    }
    // Runs a snippet on the container host; answers its error, "" when it ran.
    std::string Run(const std::string& snippet) {
        // Tests compare the answer with "", so a failed assert inside a snippet shows its Lua
        // message in the test output.
        engine::LuaCallResult r = LuaManagerMain::Instance()->GetLuaEnv()->DoString(snippet);
        return r.ok ? "" : r.error;
    }
};

// One address to build: base address and package name go in, and the version comes from the
// catalogue.
struct UrlCase {
    const char* name;
    const char* catalogue; // "" for none read
    const char* url;
    const char* package;
    const char* expected;
};

class BundleUrlTest : public GameManagerTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(BundleUrlTest, TheHookInstalledOnAwakeAnswersTheBundleAddress) {
    const UrlCase& c = GetParam();
    // Looks at the first character only. With "" nothing is parsed, which is not the same as a
    // catalogue without entries: the first gives an empty address, the second version 0.
    if (*c.catalogue) {
        ASSERT_TRUE(SummaryModel::HandleJson(c.catalogue));
    }
    // Must come before the first Instance() call, because creating the manager is what installs
    // the hook.
    EXPECT_FALSE(Common::GetBundleDownloadURLBySubGameFunc());
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_TRUE(Common::GetBundleDownloadURLBySubGameFunc());
    EXPECT_EQ(Common::GetBundleDownloadURLBySubGameFunc()(c.url, c.package), c.expected);
}

// The two versions differ, so an address shows whose was used: 12 for demo, 7 for a package that
// has no entry.
constexpr const char* CATALOGUE = R"({"mainapp": {"version": 7}, "gameconfig": {"demo": {"version": 12}}})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BundleUrlTest,
    ::testing::Values(UrlCase{"AddsTheSlash", CATALOGUE, "http://h/base", "demo", "http://h/base/game/demo/12/AssetBundle/"},
                      UrlCase{"KeepsTheSlash", CATALOGUE, "http://h/", "demo", "http://h/game/demo/12/AssetBundle/"},
                      // A package the catalogue lacks takes the main app's version.
                      UrlCase{"MainAppVersion", CATALOGUE, "http://h", "other", "http://h/game/other/7/AssetBundle/"},
                      // The game "Demo" of the catalogue is the package "demo"; the address keeps the package name.
                      UrlCase{"GameNameInAnotherCase", R"({"mainapp": {"version": 7}, "gameconfig": {"Demo": {"version": 2}}})",
                              "http://h", "demo", "http://h/game/demo/2/AssetBundle/"},
                      UrlCase{"NoMainAppEntry", R"({"gameconfig": {}})", "http://h", "x", "http://h/game/x/0/AssetBundle/"},
                      // Without a catalogue there is no address, which the update reports as invalid.
                      UrlCase{"NoCatalogue", "", "http://h", "demo", ""}),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, ScriptsReachTheLookupsAndAnUnknownGameIsALuaError) {
    ASSERT_TRUE(SummaryModel::HandleJson(CATALOGUE));
    // pcall turns the failed lookup into a value, and the plain search checks that the message
    // names the game. GetGameStateInfo answers nil both without a local state and with one that
    // has no record for demo. The callback field takes a Lua function and can be called again from
    // Lua: 1 + 2 + 3 gives 6.
    EXPECT_EQ(Run(R"(
        assert(GameManager.SummaryInfo.mainapp.version == 7)
        assert(GameManager.GetAppResInfo("demo").version == 12)
        assert(GameManager.CalcBundleDownloadURLBySubGame("http://h", "demo") == "http://h/game/demo/12/AssetBundle/")
        local ok, err = pcall(GameManager.GetAppResInfo, "nope")
        assert(not ok and tostring(err):find("nope", 1, true), tostring(err))
        local gm = GameManager.Instance
        assert(gm:GetGameStateInfo("demo") == nil)
        gm.localGameStateInfo = LocalGameStateInfo.Instance
        assert(gm:GetGameStateInfo("demo") == nil)
        local seen
        gm.OnBundleDownloadUpdate = function(a, b, c) seen = a + b + c end
        gm.OnBundleDownloadUpdate(1, 2, 3)
        assert(seen == 6)
    )"),
              "");
    // The script assigned the shared instance itself, not a copy: the pointers are equal.
    EXPECT_EQ(GameManager::Instance()->localGameStateInfo, LocalGameStateInfo::Load());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(GameManagerTest, GetGameStateInfoAnswersTheLocalRecord) {
    auto state = std::make_shared<LocalGameStateInfo>();
    auto record = std::make_shared<GameStateInfo>();
    state->mLocalGameStateInfo.Set("demo", record);
    GameManager* gm = GameManager::Instance();
    // No local state is set yet, which gives null rather than an error. The same answer comes
    // later for a game without a record.
    EXPECT_EQ(gm->GetGameStateInfo("demo"), nullptr);
    gm->localGameStateInfo = state;
    EXPECT_EQ(gm->GetGameStateInfo("demo"), record);
    EXPECT_EQ(gm->GetGameStateInfo("other"), nullptr);
    // This test reads no catalogue. Unlike GetGameStateInfo, this lookup throws when it finds
    // nothing.
    EXPECT_THROW(GameManager::GetAppResInfo("demo"), std::out_of_range);
}

TEST_F(GameManagerTest, StartingTheRunningGameKeepsItsInterpreterAndStillTells) {
    std::shared_ptr<engine::LuaState> lua = StartedDemo();
    ASSERT_TRUE(lua);
    // A mark inside the interpreter: it can be read later only if the same Lua state is still in
    // use.
    lua->DoString("Kept = 'state'");
    int told = 0;
    GameManager::onStartGameCallback().Add([&] { ++told; });
    // The Lua handler joins the same list as the C++ one above, and both must be called once.
    ASSERT_EQ(Run("Told = 0; GameManager.onStartGameCallback:Add(function() Told = Told + 1 end)"), "");

    GameManager::StartGame("Demo");
    EXPECT_EQ(ResourcesManager::Fields().GAME_FOLDER, "Demo");
    EXPECT_TRUE(SubGameBundleManager::IsReady()); // not relaunched
    // StartGame returns before the handlers are called, even when the game is already running.
    EXPECT_EQ(told, 0);
    // The host's restart ends a frame later, then the routine waits one more frame.
    int frames = 0;
    // The limit of ten frames makes a missing call fail the checks below instead of looping for
    // ever.
    while (told == 0 && frames < 10) {
        Frames(1);
        ++frames;
    }
    // Two frames are the restart and the extra wait; a third is allowed as slack.
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 3);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Eval<int>(LuaManagerMain::Instance()->GetLuaEnv(), "Told"), 1);
    EXPECT_EQ(LuaManager::Instance()->GetLuaEnv(), lua);
    EXPECT_EQ(Eval<std::string>(lua, "Kept"), Str("state"));
    // More frames must not repeat the call: one start tells once.
    Frames(3);
    EXPECT_EQ(told, 1);
}

TEST_F(GameManagerTest, StartingAnotherGameRebuildsTheHostOnItsFolderOnceThePackageAnswers) {
    std::shared_ptr<engine::LuaState> first = StartedDemo();
    int told = 0;
    GameManager::onStartGameCallback().Add([&] { ++told; });

    GameManager::StartGame("Other");
    // The folder keeps the spelling "Other", while the package name is lower-cased to "other".
    EXPECT_EQ(ResourcesManager::Fields().GAME_FOLDER, "Other");
    EXPECT_EQ(SubGameBundleManager::GamePackName(), "other");
    // Longer than the two or three frames a restart of the same game takes, so it is the package
    // that holds the call back.
    Frames(5);
    EXPECT_EQ(told, 0); // the package is neither ready nor failed
    SubGameBundleManager::SetIsReady(true);
    Frames(4);
    EXPECT_EQ(told, 1);
    std::shared_ptr<engine::LuaState> second = LuaManager::Instance()->GetLuaEnv();
    ASSERT_TRUE(second);
    // The variable first still owns the old interpreter, so the new one can't have got the same
    // address by chance.
    EXPECT_NE(second, first);
    EXPECT_EQ(Eval<std::string>(second, "Folder"), Str("Other"));
}

TEST_F(GameManagerTest, QuitLoadsTheShellSceneClearsTheFolderAndDropsTheSubGameRoot) {
    std::shared_ptr<engine::LuaState> lua = StartedDemo();
    ASSERT_TRUE(lua);
    // The Ref turns false once the object is destroyed, so it can be tested afterwards where a
    // plain pointer could not.
    engine::Ref<engine::SceneObject> root(engine::SceneObject::Create("_KXLibrarySubGame_"));
    GameCommonManager::Instance()->QuitGame();
    // Cleared within the call; the root object is checked only after a frame.
    EXPECT_EQ(LuaManager::CurrentGameFolder(), "");
    Frames(1);
    EXPECT_FALSE(root);
    EXPECT_EQ(LuaManager::Instance()->GetLuaEnv(), lua); // the interpreter keeps running
    // Without the sub-game root only the scene load and the folder change happen.
    ASSERT_EQ(Run("GameCommonManager.Instance:QuitGame()"), "");
    EXPECT_EQ(LuaManager::CurrentGameFolder(), "");
}

TEST_F(GameManagerTest, CommonRequiresRunOnTheSubGameHostAndFailuresStayQuiet) {
    std::shared_ptr<engine::LuaState> lua = StartedDemo();
    ASSERT_TRUE(lua);
    // The snippet runs on the container host, but the modules are looked for in the sub-game's
    // interpreter.
    ASSERT_EQ(Run(R"(
        local common = GameCommonManager.Instance
        common:InitGlobalCommon()
        common:InitConfigCodeCommon()
        common:InitHelperCommon()
        common:InitPageCommon()
    )"),
              "");
    // package.loaded keeps what a module returned, here "common". The page module has no entry, so
    // its require didn't succeed, and still the snippet ran to its end.
    EXPECT_EQ(Eval<std::string>(lua, "package.loaded['Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire']"),
              Str("common"));
    EXPECT_EQ(Eval<bool>(lua, "package.loaded['Assets/MainApp/GameCommonLuaScripts/PageCommonRequire'] == nil"), true);
    for (const std::string& e : log.Errors()) EXPECT_EQ(e.find("Exception"), std::string::npos) << e;
}

TEST(StartGameHandlersTest, HandlersAddedFromManyThreadsAreAllKeptAndRemovable) {
    StartGameHandlers handlers;
    std::atomic<int> calls{0};
    // Sized before the threads start. Each thread then appends to its own inner vector, so the
    // handler list is the only thing they change together.
    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) ids[t].push_back(handlers.Add([&] { ++calls; }));
        });
    for (auto& th : threads) th.join();
    // 4 threads with 200 handlers each make 800 calls; a handler lost in a race would lower the
    // count.
    handlers.Invoke();
    EXPECT_EQ(calls.load(), 800);

    threads.clear();
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Every second id goes, 100 in each thread, which leaves 400 of the 800. Each removal
            // must find its handler.
            for (int i = 0; i < 200; i += 2) EXPECT_TRUE(handlers.Remove(ids[t][i]));
        });
    for (auto& th : threads) th.join();
    calls = 0;
    handlers.Invoke();
    EXPECT_EQ(calls.load(), 400);
    // This id was removed above, so a second removal answers false.
    EXPECT_FALSE(handlers.Remove(ids[0][0]));
    // A null handler gets 0 in place of an id.
    EXPECT_EQ(handlers.Add(nullptr), 0);
    EXPECT_FALSE(handlers.Empty());
}

} // namespace
