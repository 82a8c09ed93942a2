/*
 * Drives the two Lua hosts, LuaManagerMain for the container and LuaManager for a sub-game, on the
 * fixture's runtime and checks what their interpreters and the log hold afterwards. A test that
 * wants a particular sub-game folder selects it before its first LuaManager::Instance() call,
 * because that call already starts the host on the folder current at that moment. Lua state is
 * read back through Eval, and time passes only through Frames, so callbacks and waiting routines
 * advance by an exact number of frames. Where a rebuild waits for the sub-game package,
 * SubGameBundleManager::SetIsReady answers by hand, which lets a test look at the host halfway.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/LuaManager.h"
#include "startup/lua/LuaManagerMain.h"
#include "packages/manager/SubGameBundleManager.h"
#include "core/services/EventTriggerListener.h"
#include "engine/ui/EventData.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

using Str = std::optional<std::string>;

class LuaHostTest : public LuaHostFixture {};

// One lookup: which host is asked, for which module, and the two results expected of its loader,
// the text and the path.
struct LoaderCase {
    const char* name;
    bool container;
    const char* module;
    const char* source;    // what the module answers
    const char* chunkName; // the rewritten path
};

class LuaLoaderTest : public LuaHostFixture, public ::testing::WithParamInterface<LoaderCase> {};

// The module is looked up twice because the two results surface in different places: require runs
// the text and yields its value, while the path is the second result of CustomLoader. In the
// SubGamePackageFirst case require('ui.menu') gives "demo menu" and select(2, ...) gives
// "ui/menu.lua.txt".
TEST_P(LuaLoaderTest, FindsEachModuleAtItsStep) {
    const LoaderCase& c = GetParam();
    // Must come before Instance(), since the sub-game host picks its folder when it starts.
    ResourcesManager::SetGameFolderName("Demo");
    std::shared_ptr<engine::LuaState> lua =
        c.container ? LuaManagerMain::Instance()->GetLuaEnv() : LuaManager::Instance()->GetLuaEnv();
    ASSERT_TRUE(lua);
    const std::string host = c.container ? "LuaManagerMain" : "LuaManager";
    EXPECT_EQ(Eval<std::string>(lua, "require('" + std::string(c.module) + "')"), Str(c.source));
    EXPECT_EQ(Eval<std::string>(lua, "select(2, " + host + ".CustomLoader('" + c.module + "'))"), Str(c.chunkName));
    // The streamed front() is evaluated only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Dots in a module name become slashes, so "ui.menu" turns into "ui/menu". The case answered by
// the container's built-in framework keeps that form, while the others end in ".lua.txt". A name
// already written as an asset path only gains the suffix. The last argument names each instance
// after its case, so case names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, LuaLoaderTest,
    ::testing::Values(
        // The container asks the built-in framework first, so it shadows the main-app package's copy.
        LoaderCase{"ContainerBuiltInShadows", true, "ui.menu", "builtin menu", "ui/menu"},
        // A template at the main-app candidate is no text: the bare path serves.
        LoaderCase{"ContainerSkipsNonText", true, "cskip", "bare cskip", "cskip.lua.txt"},
        LoaderCase{"ContainerBarePath", true, "ui.bare", "bare", "ui/bare.lua.txt"},
        // The sub-game asks its own package first.
        LoaderCase{"SubGamePackageFirst", false, "ui.menu", "demo menu", "ui/menu.lua.txt"},
        LoaderCase{"SubGameSkipsNonText", false, "gskip", "builtin gskip", "gskip.lua.txt"},
        LoaderCase{"SubGameBarePath", false, "ui.bare", "bare", "ui/bare.lua.txt"},
        LoaderCase{"SubGameRequiresMainAppModule", false, "Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire",
                   "common", "Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire.lua.txt"}),
    [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

// A module that cannot be found gives two errors: the loader names the path it looked for, and the
// host then reports the exception that require raised.
TEST_F(LuaHostTest, AMissingModuleLogsTheLoaderLineAndTheException) {
    LuaManagerMain* host = LuaManagerMain::Instance();
    host->LoadScript("no.such.module");
    EXPECT_TRUE(log.HasError("Load lua script error with all paths:no/such/module.lua.txt"));
    EXPECT_TRUE(log.HasError("Lua exception : "));
    // Without error logging only the loader's own line is written.
    test_support::LogCapture quiet;
    // The second capture starts empty, so the whole list can be compared and an extra line would
    // fail the test.
    host->SafeDoString("require('no.other')", false);
    EXPECT_EQ(quiet.Errors(), std::vector<std::string>{"Load lua script error with all paths:no/other.lua.txt"});
}

// The flag decides about logging alone. A failing chunk never throws into the caller, and the
// interpreter stays usable: the last chunk still sets Ran after two errors.
TEST_F(LuaHostTest, SafeDoStringLogsOnlyWhenAsked) {
    LuaManagerMain* host = LuaManagerMain::Instance();
    test_support::LogCapture quiet;
    host->SafeDoString("error('kept quiet')", false);
    EXPECT_TRUE(quiet.Errors().empty());
    host->SafeDoString("error('told')", true);
    ASSERT_EQ(quiet.Errors().size(), 1u);
    // rfind from position 0 can match only at the start, which makes it a prefix test. "chunk:1:"
    // is the chunk's name and line; the frames listed after the traceback heading are left open.
    EXPECT_EQ(quiet.Errors()[0].rfind("Lua exception : chunk:1: told\n stack traceback:", 0), 0u) << quiet.Errors()[0];
    host->SafeDoString("Ran = 1", true);
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "Ran"), 1);
}

// The per-frame functions are bound after CommonMain has run and before GameMain does, so what
// GameMain defines or replaces is not called. GameMain.started is 1 before any frame, so the start
// itself belongs to Instance().
TEST_F(LuaHostTest, TheContractRunsAndOnlyGlobalsOfCommonMainAreCalled) {
    LuaManagerMain* host = LuaManagerMain::Instance();
    auto lua = host->GetLuaEnv();
    EXPECT_TRUE(LuaManagerMain::HasGameStart());
    EXPECT_EQ(Eval<int>(lua, "GameMain.started"), 1);
    Frames(3);
    EXPECT_EQ(Eval<int>(lua, "UpdateCount"), 0);     // defined only in GameMain
    EXPECT_EQ(Eval<int>(lua, "LateUpdateCount"), 3); // the function bound, not the one GameMain assigned later
    // Three frames make 3/60 = 0.05 s, room for two fixed steps of 0.02 s, but the test asks only
    // for at least one.
    EXPECT_GT(*Eval<int>(lua, "FixedUpdateCount"), 0);
    EXPECT_FLOAT_EQ(*Eval<float>(lua, "FixedStep"), engine::Time::fixedDeltaTime());
    EXPECT_TRUE(log.Errors().empty());
}

// The Demo scripts store the arguments of each Update call as one row of Frames, scaled time first
// and unscaled time second.
TEST_F(LuaHostTest, UpdateGetsBothFrameTimesAndAFailingGlobalIsLoggedEachFrame) {
    ResourcesManager::SetGameFolderName("Demo");
    auto lua = LuaManager::Instance()->GetLuaEnv();
    // At scale 1 both arguments would be equal and a swap would go unnoticed. At 0.5 they differ:
    // 0.5/60 is about 0.0083 and 1/60 about 0.0167.
    engine::Time::SetTimeScale(0.5f);
    Frames(2);
    EXPECT_EQ(Eval<int>(lua, "#Frames"), 2);
    EXPECT_FLOAT_EQ(*Eval<float>(lua, "Frames[2][1]"), 0.5f / 60);
    EXPECT_FLOAT_EQ(*Eval<float>(lua, "Frames[2][2]"), 1.0f / 60);
    // Two frames must give two complete messages, so a failing function stays bound and is called
    // again in the next frame. Errors with another prefix are not counted.
    int lateErrors = 0;
    for (const std::string& e : log.Errors())
        if (e.rfind("luaLateUpdate err : ", 0) == 0 && e.find("late boom") != std::string::npos &&
            e.find("\nstack traceback:") != std::string::npos)
            ++lateErrors;
    EXPECT_EQ(lateErrors, 2);
}

TEST_F(LuaHostTest, SceneLoadsReachGameMainAsAnArgumentAndQuitIsReported) {
    auto lua = LuaManagerMain::Instance()->GetLuaEnv();
    // A name that would break out of a quoted string pasted into source.
    const std::string name = "odd\") Injected = true --";
    // The source answers for this one name and returns nullopt for others. Its text calls the
    // scene "scene", so the check below also shows that scripts receive the name that was
    // requested, not the one inside the data.
    rt.Scenes().AddSceneSource([name](const std::string& n) -> std::optional<std::string> {
        if (n != name) return std::nullopt;
        return std::string(R"({"name": "scene", "objects": []})");
    });
    rt.Scenes().LoadScene(name);
    Frames(1);
    EXPECT_EQ(Eval<std::string>(lua, "GameMain.levels[#GameMain.levels]"), Str(name));
    // Pasted into source, the quote and bracket would end the call, Injected = true would run as a
    // statement and the dashes would comment out the rest.
    EXPECT_EQ(Eval<bool>(lua, "Injected == nil"), true);
    rt.Quit();
    Frames(1);
    EXPECT_EQ(Eval<bool>(lua, "QuitReported"), true);
}

// The start flag gates the report. GameMain has been loaded by then, so its levels list exists and
// stays empty instead of being nil.
TEST_F(LuaHostTest, SceneLoadsBeforeTheStartAreNotReported) {
    LuaManagerMain* host = LuaManagerMain::Instance();
    // Instance() has already set the flag, so it is cleared by hand to put the host back in its
    // state before the start.
    LuaManagerMain::SetHasGameStart(false);
    rt.Scenes().AddSceneSource([](const std::string& n) -> std::optional<std::string> {
        return n == "early" ? std::optional<std::string>(R"({"name": "early", "objects": []})") : std::nullopt;
    });
    rt.Scenes().LoadScene("early");
    Frames(1);
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "#GameMain.levels"), 0);
}

// A finalizer notes the frame in which its table is collected. It must be silent up to frame 99
// and report exactly frame 100.
TEST_F(LuaHostTest, AFullCollectionRunsOnEveryHundredthFrame) {
    auto lua = LuaManagerMain::Instance()->GetLuaEnv();
    // The smallest incremental steps and many live objects keep the per-frame steps far from finishing a cycle.
    lua->DoString("collectgarbage('incremental', 200, 1, 0) Live = {} for i = 1, 10000 do Live[i] = {} end "
                  "collectgarbage('collect')");
    // Nothing refers to this table, so the next completed cycle finalizes it. It is made after the
    // explicit collect above, which would otherwise have finalized it before the first frame.
    lua->DoString("setmetatable({}, {__gc = function() CollectedAt = Time.frameCount end})");
    while (engine::Time::frameCount() < 99) Frames(1);
    // Shows that the incremental steps alone did not complete a cycle, so the finalizer in frame
    // 100 can be put down to the full collection.
    EXPECT_EQ(Eval<bool>(lua, "CollectedAt == nil"), true);
    Frames(1);
    EXPECT_EQ(Eval<int>(lua, "CollectedAt"), 100);
}

// RestartGame returns a routine, and StartRoutine runs it up to its first wait, so the closing is
// visible before any frame. Whether to rebuild depends on the current folder differing from the
// selected one; QuitGame empties the current folder, which is why the same name leads to a rebuild
// at the end.
TEST_F(LuaHostTest, TheSubGameHostIsRebuiltForAnotherFolderAndKeptForTheSame) {
    ResourcesManager::SetGameFolderName("Demo");
    LuaManager* host = LuaManager::Instance();
    auto first = host->GetLuaEnv();
    EXPECT_EQ(LuaManager::CurrentGameFolder(), "Demo");
    first->DoString("Kept = 'state'");
    // Both handles are taken while the first interpreter is open, to be tried after it has been
    // closed.
    engine::LuaFunction oldUpdate = *first->GetGlobal<engine::LuaFunction>("Update");
    engine::LuaTable oldGlobals = first->Globals();

    // The same folder: nothing rebuilt.
    host->StartRoutine(host->RestartGame());
    Frames(2);
    EXPECT_EQ(host->GetLuaEnv(), first);
    EXPECT_EQ(Eval<std::string>(first, "Kept"), Str("state"));

    // Another folder: closed, rebuilt, started on the new folder.
    ResourcesManager::SetGameFolderName("Other");
    host->StartRoutine(host->RestartGame());
    EXPECT_FALSE(host->GetLuaEnv()); // closed until the package manager answers
    test_support::LogCapture quiet;
    // Without an interpreter the call does nothing at all, so not even the requested error log
    // appears.
    host->SafeDoString("error('not run')", true);
    EXPECT_TRUE(quiet.Errors().empty());
    Frames(3);
    EXPECT_FALSE(host->GetLuaEnv()); // the sub-game package is neither ready nor failed yet
    // This is what releases the waiting routine: three frames passed without effect, and one frame
    // after the signal the new interpreter is there.
    SubGameBundleManager::SetIsReady(true);
    Frames(1);
    auto second = host->GetLuaEnv();
    ASSERT_TRUE(second);
    // The test still holds the first state, so the new one cannot have been allocated at its
    // address and the pointer comparison is conclusive.
    EXPECT_NE(second, first);
    EXPECT_EQ(Eval<std::string>(second, "Folder"), Str("Other"));
    EXPECT_EQ(Eval<bool>(second, "Kept == nil"), true);
    EXPECT_TRUE(LuaManager::HasGameStart());
    // Handles into the closed interpreter are harmless.
    EXPECT_FALSE(first->IsOpen());
    // A closed interpreter reports failure through the return value, so callers that keep handles
    // have to check it.
    EXPECT_FALSE(oldUpdate.Call(1.0f, 1.0f).ok);
    EXPECT_FALSE(oldGlobals.Set("x", 1));

    // After a quit the same folder starts on a fresh interpreter.
    host->QuitGame();
    EXPECT_EQ(LuaManager::CurrentGameFolder(), "");
    Frames(1);
    EXPECT_EQ(host->GetLuaEnv(), second); // quitting keeps the interpreter running
    host->StartRoutine(host->RestartGame());
    // No second SetIsReady call is needed for this rebuild.
    Frames(3);
    EXPECT_NE(host->GetLuaEnv(), second);
    EXPECT_EQ(Eval<std::string>(host->GetLuaEnv(), "Folder"), Str("Other"));
}

// Instance() is called for its effect: it fills the unset folder from the settings and starts on
// it, so both places must show the same name.
TEST_F(LuaHostTest, TheSubGameHostStartsOnTheSettingsGameNameWhenNoFolderIsSet) {
    LuaManager::Instance();
    EXPECT_EQ(ResourcesManager::Fields().GAME_FOLDER, "GameTemplate");
    EXPECT_EQ(LuaManager::CurrentGameFolder(), "GameTemplate");
}

// Restart works at once, unlike the RestartGame routine: on return the new interpreter exists and
// GameMain has started. A LateUpdateCount of 1 after one frame shows that the counter began afresh
// and that the new function is called once per frame.
TEST_F(LuaHostTest, RestartRebuildsAndStartsTheContractAgain) {
    LuaManagerMain* host = LuaManagerMain::Instance();
    auto first = host->GetLuaEnv();
    host->Restart();
    EXPECT_NE(host->GetLuaEnv(), first);
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "GameMain.started"), 1);
    Frames(1);
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "LateUpdateCount"), 1);
}

TEST_F(LuaHostTest, AMissingStarterTemplateIsLoggedAndTheInterpreterHasNoBindings) {
    // Moving the resources root one level down hides the LuaEnvStarter template. It has to happen
    // before Instance(), which looks the template up.
    engine::Resources::SetRoot(test_support::FixturePath("luahost", "Assets"));
    LuaManagerMain* host = LuaManagerMain::Instance();
    EXPECT_TRUE(log.HasError("You haven't generated Lua binding classes!!!"));
    ASSERT_TRUE(host->GetLuaEnv());
    // The host still gets an interpreter, but without the starter the class globals are absent.
    EXPECT_EQ(Eval<bool>(host->GetLuaEnv(), "LuaManager == nil"), true);
}

// The starter is needed only to arm the hook: its object is present right after Instance() and
// gone two frames later, while the classes stay available to scripts.
TEST_F(LuaHostTest, TheStarterArmsTheHookAndRemovesItsObject) {
    LuaManagerMain::Instance();
    EXPECT_TRUE(LuaClassHook::IsArmed());
    EXPECT_TRUE(engine::SceneObject::Find("LuaEnvStarter(Clone)"));
    Frames(2);
    EXPECT_FALSE(engine::SceneObject::Find("LuaEnvStarter(Clone)"));
    EXPECT_EQ(Eval<bool>(LuaManagerMain::Instance()->GetLuaEnv(), "LuaManagerMain ~= nil"), true);
}

} // namespace

namespace {

// The listener belongs to the scene and outlives the interpreter, so closing the interpreter has
// to take its handlers out of the event.
TEST_F(LuaHostTest, EngineEventsSubscribedByARebuiltInterpreterAreDropped) {
    ResourcesManager::SetGameFolderName("Quiet");
    LuaManager* host = LuaManager::Instance();
    SubGameBundleManager::SetIsReady(true);
    engine::SceneObject* button = engine::SceneObject::Create("Button");
    // The script calls Get on the same object and reaches this same listener, so an Invoke from
    // C++ runs the Lua handler.
    auto* listener = TAVRO::MODULE::EventTriggerListener::Get(button);
    host->SafeDoString(R"(
        Clicks = 0
        TAVRO.MODULE.EventTriggerListener.Get(SceneObject.Find("Button")).OnClick:Add(function() Clicks = Clicks + 1 end)
    )", true);
    engine::PointerEventData data;
    listener->OnClick.Invoke(button, data);
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "Clicks"), 1);
    ResourcesManager::SetGameFolderName("Other");
    host->StartRoutine(host->RestartGame());
    Frames(2);
    // The handler is removed from the event itself, not merely skipped, so the second Invoke has
    // no dead function to call and logs nothing.
    EXPECT_TRUE(listener->OnClick.Empty());
    listener->OnClick.Invoke(button, data); // nothing left to call
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// LoadScript behaves like require: the second call finds the module already loaded and Loads stays
// 1. ReloadScript runs it again in the same interpreter, so the global counter goes on to 2.
TEST_F(LuaHostTest, ReloadScriptRunsTheModuleAgain) {
    LuaManagerMain* host = LuaManagerMain::Instance();
    host->LoadScript("counter");
    host->LoadScript("counter");
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "Loads"), 1);
    host->ReloadScript("counter");
    EXPECT_EQ(Eval<int>(host->GetLuaEnv(), "Loads"), 2);
}

TEST_F(LuaHostTest, ScriptsReachTheHostsThroughTheirClasses) {
    ResourcesManager::SetGameFolderName("Quiet");
    LuaManager* sub = LuaManager::Instance();
    // Set before the script calls RestartGame, so the routine has no package to wait for and no
    // frame is needed.
    SubGameBundleManager::SetIsReady(true);
    auto lua = LuaManagerMain::Instance()->GetLuaEnv();
    // The container's folder of package scripts can be changed by a script; the loader then looks there.
    engine::LuaCallResult r = lua->DoString(R"(
        assert(LuaManagerMain.containerPathFolder == "Assets/MainApp/LuaScripts/")
        LuaManagerMain.containerPathFolder = "Assets/Game/Demo/LuaScripts/"
        local source, path = LuaManagerMain.CustomLoader("ui.menu")
        assert(source:find("builtin menu"), source)   -- the built-in framework still comes first
        source, path = LuaManagerMain.CustomLoader("CommonMain")
        assert(source:find("Frames = {}"), tostring(source))
        assert(path == "CommonMain.lua.txt", path)
        LuaManager.QuitGame()
        return LuaManager.RestartGame()
    )");
    // A failed assert inside the chunk ends it with an error, so this one check covers them all.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(LuaManager::CurrentGameFolder(), "Quiet"); // the routine rebuilt at once: the folder was cleared
    EXPECT_TRUE(r.First().IsValid());
    EXPECT_TRUE(sub->GetLuaEnv());
}

} // namespace
