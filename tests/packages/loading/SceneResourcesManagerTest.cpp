// The scene front-end: which package each scene name is asked of, the built-in scenes as the pattern allows,
// and the executor that calls back once the scene is in, also across a single-mode load.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/LoadPatterns.h"
#include "packages/loading/RoutineExecutor.h"
#include "packages/loading/SceneResourcesManager.h"
#include "tests/packages/loading/LoadingFixture.h"

namespace {

using engine::LoadSceneMode;
using loading_test::LoadingFixture;

class SceneResourcesManagerTest : public LoadingFixture {};

std::string Missing(const std::string& scene) {
    return "Editor Mode.Loading Scene Fail:" + scene + ".Please Add the scene in building setting";
}

TEST_F(SceneResourcesManagerTest, ScenesThroughEachPattern) {
    Launch();
    struct Case {
        const char* what;
        LoadPatternPtr pattern;
        std::string scene;
        bool started;
        std::string error = ""; // the one error line, when the built-in branch misses
    };
    auto bundle = std::make_shared<BundleLoadPattern>();
    auto original = std::make_shared<OriginalResourcesLoadPattern>();
    auto streaming = std::make_shared<StreamingResourcesLoadPattern>();
    auto all = std::make_shared<DefaultLoadPattern>();
    const std::vector<Case> cases = {
        // A sub-game scene whose name holds "MainApp_" is asked of the main app, which lacks it.
        {"odd sub-game scene, bundles only", bundle, "Game_MainApp_Odd", false},
        {"odd sub-game scene, then built-in", all, "Game_MainApp_Odd", false, Missing("Game_MainApp_Odd")},
        {"built-in scene, bundles only", bundle, "BuiltIn", false},
        {"built-in scene, built-in only", original, "BuiltIn", true},
        {"package scene, built-in only", original, "Level", false, Missing("Level")},
        {"built-in scene after the bundles", all, "BuiltIn", true},
        {"main-app scene", bundle, "MainApp_MainScene", true},
        {"main-app scene, streaming looks as the default", streaming, "MainApp_MainScene", true},
        {"sub-game scene", all, "Level", true},
        {"missing everywhere", all, "Nowhere", false, Missing("Nowhere")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneResourcesManager::SetLoadPattern(c.pattern);
        test_support::LogCapture lines;
        std::optional<std::string> calledWith;
        SceneResourcesManager::Operation ao;
        bool started = SceneResourcesManager::LoadSceneAsync(
            ao, c.scene, [&](const std::string& name) { calledWith = name; }, LoadSceneMode::Additive);
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(ao != nullptr, c.started);
        std::vector<std::string> own;
        for (const std::string& line : lines.Texts({engine::LogType::Error}))
            if (line.find("Editor Mode") != std::string::npos) own.push_back(line);
        EXPECT_EQ(own, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        for (int i = 0; i < 10 && !calledWith; ++i) Step();
        EXPECT_EQ(calledWith, c.started ? std::optional<std::string>(c.scene) : std::nullopt);
        if (c.started) {
            EXPECT_TRUE(folders.Runtime().Scenes().GetSceneByName(c.scene).isLoaded());
        }
    }
}

TEST_F(SceneResourcesManagerTest, TheOtherFormsAndTheMainAppPrefix) {
    Launch();
    // The main-app scene is asked of the main app whatever the game folder.
    SceneResourcesManager::Operation op = SceneResourcesManager::LoadSceneAsync("MainApp_MainScene", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    std::optional<std::string> got;
    EXPECT_TRUE(SceneResourcesManager::LoadSceneAsync(
        "Level", [&](const std::string& n) { got = n; }, LoadSceneMode::Additive));
    EXPECT_FALSE(SceneResourcesManager::LoadSceneAsync("Nowhere", nullptr, LoadSceneMode::Additive));
    for (int i = 0; i < 10 && !got; ++i) Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(got, "Level");
    // With another prefix the odd sub-game scene is the sub-game's again.
    SceneResourcesManager::SetLoadPattern(std::make_shared<BundleLoadPattern>());
    SceneResourcesManager::Fields().MAIN_APP_SCENE_PREFIX = "Main_";
    EXPECT_TRUE(SceneResourcesManager::LoadSceneAsync("Game_MainApp_Odd", LoadSceneMode::Additive));
    EXPECT_FALSE(SceneResourcesManager::LoadSceneAsync("MainApp_MainScene", LoadSceneMode::Additive));
    SceneResourcesManager::GenerateSceneObject("Level"); // does nothing
}

// The executor is made in the scene that a single-mode load replaces; it calls back once the new scene is in
// and its object is gone by the next frame.
TEST_F(SceneResourcesManagerTest, TheExecutorSurvivesASingleModeLoad) {
    Launch();
    engine::Runtime& rt = folders.Runtime();
    rt.Scenes().LoadScene("BuiltIn");
    Step();
    ASSERT_EQ(rt.Scenes().GetActiveScene().name(), "BuiltIn");
    engine::SceneObject* stays = engine::SceneObject::Find("BuiltIn object");
    ASSERT_TRUE(stays);

    std::string activeAtCallback;
    bool oldSceneGone = false, executorThere = false;
    engine::Ref<engine::SceneObject> executor;
    SceneResourcesManager::Operation ao;
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync(
        ao, "Level",
        [&](const std::string&) {
            activeAtCallback = rt.Scenes().GetActiveScene().name();
            oldSceneGone = engine::SceneObject::Find("BuiltIn object") == nullptr;
            executorThere = executor.Get() != nullptr;
        },
        LoadSceneMode::Single));
    executor = engine::SceneObject::Find("RoutineExecutor");
    ASSERT_TRUE(executor.Get());
    for (int frames = 0; frames < 20 && activeAtCallback.empty(); ++frames) Step();
    EXPECT_EQ(activeAtCallback, "Level");
    EXPECT_TRUE(oldSceneGone);  // the old scene was replaced...
    EXPECT_TRUE(executorThere); // ...and the executor with its callback was not
    EXPECT_FALSE(executor.Get());
}

TEST_F(SceneResourcesManagerTest, TheExecutorRunsARoutineToItsEnd) {
    int steps = 0;
    bool done = false;
    auto routine = [](int* count) -> engine::Routine {
        for (int i = 0; i < 3; ++i) {
            ++*count;
            co_await engine::NextFrame{};
        }
    };
    RoutineExecutor::Create(routine(&steps), [&] { done = true; });
    engine::Ref<engine::SceneObject> executor(engine::SceneObject::Find("RoutineExecutor"));
    for (int i = 0; i < 10 && !done; ++i) Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(steps, 3);
    Step();
    EXPECT_FALSE(executor.Get());
    // No routine and no callback: the executor just goes.
    RoutineExecutor* idle = RoutineExecutor::Create(engine::Routine(), nullptr);
    engine::Ref<engine::SceneObject> idleObject(idle->gameObject());
    Step(2);
    EXPECT_FALSE(idleObject.Get());
}

} // namespace
