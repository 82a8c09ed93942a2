// The load front-ends as scripts reach them, in a real interpreter.
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "tests/packages/loading/LoadingFixture.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using loading_test::LoadingFixture;

class LoadingScriptTest : public LoadingFixture {};

// Checks the bindings in one long script, then steps frames and checks in a second script what the
// asynchronous calls left behind. The C++ tests cover the load rules in detail; here the concern
// is that scripts reach the same overloads, with a kind given as a class, as a name or not at all.
TEST_F(LoadingScriptTest, ScriptsLoadThroughTheFrontEnds) {
    Launch();
    RegisterPackageTypes();
    // Both class lists are needed: the script names engine types such as TextAsset next to package
    // types such as ResourcesManager.
    scripttest::ScriptClassTest script([](engine::lua::ClassList& c) {
        engine::AddEngineClasses(c);
        AddPackageClasses(c);
    });
    test_support::WriteFile(folders.Root() / "note.txt", "hello");
    // The path is known only at run time, so it reaches the fixed script text as a global.
    script.lua.SetGlobal("NOTE", (folders.Root() / "note.txt").string());
    // Statements depend on their order, because the game folder and the load pattern stay as last
    // set. The first relative load gives nil as the prefix is still "Assets/Game//"; after
    // SetGameFolderName it becomes "Assets/Game/Game/" and the same call finds "sub". Promise
    // results can be asserted on the next line since these assets are at hand. Lists count from 0.
    // A Catch on the rejected list load resolves with an empty list, not nil. The variables
    // loaded, main, ran and also are globals on purpose: locals would be gone when the second
    // script looks at them.
    script.Exec(R"(
        local R = ResourcesManager
        assert(R.SUBGAME_RESOURCES_DIRECTORY == "Assets/Game//" and R.GAME_FOLDER == "")
        assert(R.LoadByRelativePath(TextAsset, "UI/only_sub.txt") == nil)
        R.SetGameFolderName("Game")
        assert(R.GAME_FOLDER == "Game" and R.SUBGAME_RESOURCES_DIRECTORY == "Assets/Game/Game/")
        assert(R.LoadByRelativePath(TextAsset, "UI/only_sub.txt").text == "sub")
        assert(R.LoadByRelativePath("UI/only_sub.txt").text == "sub")
        assert(R.Load("Assets/Game/Game/UI/fallback.txt").text == "main")
        assert(R.Load("TextAsset", "Assets/Game/Game/UI/fallback.txt", false).text == "main")
        assert(R.Load("Assets/MainApp/UI/only_main.txt", false).text == "main")
        assert(R.LoadMainAppResource(TextAsset, "UI/only_main.txt").text == "main")
        assert(R.LoadContainerResource("frame.txt").text == "container")
        assert(R.LoadResources(TextAsset, "Assets/Resources/UI/builtin.txt").text == "builtin")
        assert(R.LoadTextFile(NOTE) == "hello" and R.LoadByteFile(NOTE .. ".none") == nil)

        assert(R.LoadPattern.ResourcesLoadPatternEnum == LoadPatternEnum.All)
        R.LoadPattern = BundleLoadPattern()
        assert(R.LoadPattern.ResourcesLoadPatternEnum == LoadPatternEnum.Bundle)
        assert(R.Load("Assets/Resources/UI/builtin.txt") == nil)
        R.LoadPattern = StreamingResourcesLoadPattern()
        assert(R.LoadPattern.SceneLoadPatternEnum == LoadPatternEnum.All)
        assert(R.Load("Assets/Game/Game/UI/only_sub.txt") == nil)
        R.LoadPattern = nil -- none installed: the default pattern
        assert(R.LoadPattern.ResourcesLoadPatternEnum == LoadPatternEnum.All)

        local p = R.LoadByRelativePathPromise(TextAsset, "UI/only_sub.txt")
        assert(p.isResolved and p.value.text == "sub")
        local q = R.LoadByRelativePathPromise("UI/fallback.txt", function(answer) answer(false) end)
        assert(q.isResolved and q.value.text == "main")
        local r = R.LoadByRelativePathPromise(nil, "UI/only_sub.txt")
        assert(r.isRejected and r.error == "type is NULL: Assets/Game/Game/UI/only_sub.txt", r.error)
        assert(R.LoadPromise(TextAsset, "", false).error == "asset path is NullOrEmpty")
        assert(R.LoadMainAppResourcePromise("TextAsset", "UI/only_main.txt").value.text == "main")
        local texts
        R.LoadByRelativePathPromiseAll({"UI/only_sub.txt", "UI/fallback.txt"}):Then(function(list)
            texts = list[0].text .. "," .. list[1].text .. "," .. list.Count
        end)
        assert(texts == "sub,main,2", texts)
        local after = R.LoadByRelativePathPromiseAll({"UI/only_sub.txt"}):Then(function() error("boom") end)
        assert(after.isRejected and after.error:find("boom"), after.error)
        local why
        R.LoadPattern = StreamingResourcesLoadPattern()
        local none = R.LoadByRelativePathPromiseAll({"UI/only_sub.txt"})
        local recovered = none:Catch(function(e) why = e end)
        assert(none.isRejected and why == "no source holds the asset: Assets/Game/Game/UI/only_sub.txt", why)
        assert(recovered.isResolved and recovered.value.Count == 0)
        R.LoadPattern = DefaultLoadPattern()
        R.MAINGAME_RESOURCES_DIRECTORY = "Assets/Main/"
        assert(R.MAINGAME_RESOURCES_DIRECTORY == "Assets/Main/")
        R.MAINGAME_RESOURCES_DIRECTORY = "Assets/MainApp/"

        local S = SceneResourcesManager
        assert(S.MAIN_APP_SCENE_PREFIX == "MainApp_")
        assert(S.LoadPattern.SceneLoadPatternEnum == LoadPatternEnum.All)
        S.LoadPattern = OriginalResourcesLoadPattern()
        assert(S.LoadSceneAsync("Level", LoadSceneMode.Additive) == nil)
        S.LoadPattern = DefaultLoadPattern()
        local ok, ao = S.LoadSceneAsync("Level", function(name) loaded = name end, LoadSceneMode.Additive)
        assert(ok == true and ao ~= nil)
        main = S.LoadSceneAsync("MainApp_MainScene", LoadSceneMode.Additive)
        assert(main ~= nil)
        S.GenerateSceneObject("Level")
        RoutineExecutor.Create(function() coroutine.yield() coroutine.yield() end, function() ran = true end)
        local ex = RoutineExecutor.Create(ao, nil)
        ex.DoneCallback = function() also = true end
    )");
    // The routine yields twice and the scene loads finish over frames, so their callbacks cannot
    // be expected right after the first script.
    Step(5);
    // Here main.isDone covers the load without a callback, while also shows that a DoneCallback
    // set after Create still runs.
    script.Exec(R"(
        assert(loaded == "Level" and main.isDone and ran == true and also == true)
    )");
}

// Talks to the two managers directly, without the front-end's choice of source or its fallback.
// Each manager answers for its own package alone: "mainapp/ui" loads through the main app's
// manager and is nil through the sub-game's.
TEST_F(LoadingScriptTest, ScriptsReachTheBundleCacheOfBothManagers) {
    Launch();
    scripttest::ScriptClassTest script([](engine::lua::ClassList& c) {
        engine::AddEngineClasses(c);
        AddPackageClasses(c);
    });
    // Asset paths are accepted both in lower case and as written in the project.
    // ShouldFallbackFromMain takes the main-app path first and the sub-game path second, and holds
    // for fallback.txt because just the main app has it. The count of 2 is shared.txt and
    // only_sub.txt. An unknown package gives nil, not an empty list. Both handle and fetched are
    // globals, so they stay referenced after this script ends and the later Eval calls can read
    // fetched.
    script.Exec(R"(
        local B, G = BundleManager, SubGameBundleManager
        assert(B.FindAllBundleNameByAsset("assets/mainapp/ui/shared.txt")[0] == "mainapp/ui")
        assert(B.HasAsset("Assets/MainApp/UI/shared.txt") and not G.HasAsset("Assets/MainApp/UI/shared.txt"))
        assert(B.ShouldFallbackFromMain("Assets/MainApp/UI/fallback.txt", "Assets/Game/Game/UI/fallback.txt"))
        assert(G.LoadAsset(TextAsset, "Assets/Game/Game/UI/only_sub.txt").text == "sub")
        assert(B.LoadAsset("TextAsset", "Assets/MainApp/UI/only_main.txt").text == "main")
        assert(B.LoadBundle("mainapp/ui") ~= nil and G.LoadBundle("mainapp/ui") == nil)
        assert(G.LoadBundle("game/ui", "game") ~= nil and G.LoadBundleAndDependencies("game/ui", true) ~= nil)
        assert(G.IsSceneExist("Level") and G.FindBundleNameByScene("Level") == "game/scenes")
        assert(G.CheckIsSceneReady("Level") and not G.CheckBundleIsEmbedded("game/ui"))
        assert(G.FindAllAssetNames("game/ui").Count == 2)
        assert(B.IsExist("mainapp/ui") and B.IsAssetExist("assets/mainapp/ui/shared.txt"))
        assert(B.FindAllBundleFilesNameByPackage("nothing") == nil)
        assert(G.LoadAssetAsync(TextAsset, "Assets/Game/Game/UI/shared.txt") ~= nil)
        local op = G.LoadSceneAsync("Level", LoadSceneMode.Additive)
        assert(op ~= nil)
        handle = B.LoadBundleAsync("mainapp/frame", "mainapp", function(bundle) fetched = bundle end)
    )");
    // Waits up to 120 frames, two seconds of game time, for the callback. The check comes before
    // each step, so a bundle already delivered costs no frame.
    for (int i = 0; i < 120 && !script.Eval<bool>("fetched ~= nil"); ++i) Step();
    // The bundle is asked with the lower-case form of the path, though the fixture spells it
    // "Assets/KXLibraryHarbix/frame.txt". Had the wait run out, fetched would be nil and this call
    // an error in the script, so a missing callback cannot pass unnoticed.
    EXPECT_TRUE(script.Eval<bool>("fetched:Contains('assets/kxlibraryharbix/frame.txt')"));
}

} // namespace
