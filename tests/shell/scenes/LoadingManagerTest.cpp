// The scene loader on packages built by the package builder, on the simulated clock: activation held until the
// caller's wait object is satisfied, progress and completion through the wait object, the one persistent
// manager, what is loaded while the new scene waits, and a scene that no source holds.
#include <memory>
#include <string>
#include <vector>

#include "core/CoreBindings.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/setup/EngineClasses.h"
#include "packages/PackageBindings.h"
#include "shell/ShellBindings.h"
#include "shell/scenes/Loading.h"
#include "shell/scenes/LoadingManager.h"
#include "tests/packages/loading/LoadingFixture.h"
#include "tests/support/ScriptClassTest.h"

namespace {

using engine::Routine;
using engine::SceneObject;

// A routine serves as the caller's wait object; the new scene is held back until it ends, in
// simulated seconds.
Routine WaitSeconds(float seconds) { co_await engine::WaitForSeconds{seconds}; }

class LoadingManagerTest : public loading_test::LoadingFixture {
protected:
    void SetUp() override {
        LoadingFixture::SetUp();
        RegisterShellTypes();
        Launch();
        // The load takes effect in the step that follows, so each test begins with BuiltIn active.
        Scenes().LoadScene("BuiltIn");
        Step();
        ASSERT_EQ(Scenes().GetActiveScene().name(), "BuiltIn");
    }
    engine::SceneManager& Scenes() { return folders.Runtime().Scenes(); }
    int Frame() const { return engine::Time::frameCount(); }
    // Counts root objects by name, so a second manager would show up as 2 even if Instance still
    // answered the first.
    int ManagerObjects() {
        int n = 0;
        for (SceneObject* root : SceneObject::AllRootObjects())
            if (root->name == LoadingManager::OBJECT_NAME) ++n;
        return n;
    }
    // Steps until the wait object has ended (at most the given frames); answers the frames stepped.
    int StepUntilDone(const std::shared_ptr<WaitForLoading>& w, int limit = 600) {
        int n = 0;
        while (w->isLoading && n < limit) {
            Step();
            ++n;
        }
        // An answer equal to the limit can mean that the switch never ended, so callers with a
        // tight limit also check isLoading.
        return n;
    }
};

TEST_F(LoadingManagerTest, WithoutAWaitObjectTheSceneActivatesOneFrameAfterItsLoadStarts) {
    int loadStarted = -1, activated = -1;
    std::vector<float> seen;
    auto w = Loading::LoadScene("Level");
    EXPECT_TRUE(w->isLoading);
    EXPECT_FLOAT_EQ(w->progress, 0.0f);
    // The callbacks are attached after the call has returned; the switch goes on in later frames,
    // so neither report is missed.
    w->onProgress = [&](std::shared_ptr<WaitForLoading> self) {
        // The first progress report marks the frame in which the load started.
        if (loadStarted < 0) loadStarted = Frame();
        seen.push_back(self->progress);
    };
    int completions = 0;
    w->onCompleted = [&](std::shared_ptr<WaitForLoading> self) {
        ++completions;
        // The wait object is already in its final state when the completion callback runs.
        EXPECT_FLOAT_EQ(self->progress, 1.0f);
        EXPECT_FALSE(self->isLoading);
    };
    for (int i = 0; i < 20 && activated < 0; ++i) {
        Step();
        if (Scenes().GetActiveScene().name() == "Level") activated = Frame();
    }
    ASSERT_GE(loadStarted, 0);
    EXPECT_EQ(activated, loadStarted + 1);
    // The scene becomes active before the wait object has ended, so the remaining frames are
    // stepped before completion is checked.
    StepUntilDone(w);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(w->isLoading);
    EXPECT_TRUE(w->IsDone());
    ASSERT_FALSE(seen.empty());
    // A progress of 1 is kept for completion and must not come through onProgress.
    for (float p : seen) EXPECT_LT(p, 1.0f);
    EXPECT_TRUE(SceneObject::Find("Level object"));
}

TEST_F(LoadingManagerTest, ATwoSecondWaitHoldsProgressBelowOneThenCompletesOnce) {
    std::vector<float> held;
    int completions = 0;
    auto w = Loading::LoadScene("MainApp_MainScene", WaitSeconds(2.0f));
    w->onProgress = [&](std::shared_ptr<WaitForLoading> self) { held.push_back(self->progress); };
    w->onCompleted = [&](std::shared_ptr<WaitForLoading> self) {
        ++completions;
        EXPECT_FLOAT_EQ(self->progress, 1.0f);
    };
    Step(114); // 1.9 s
    EXPECT_TRUE(w->isLoading);
    EXPECT_LT(w->progress, 1.0f);
    // Of the 114 frames a few pass before the load starts, which still leaves more than 100
    // reports.
    EXPECT_GT(held.size(), 100u) << "reported once per frame while held";
    EXPECT_NE(Scenes().GetActiveScene().name(), "MainApp_MainScene");
    // The wait ends at frame 120, six frames from here; the bound of 12 leaves six more for
    // activation and completion.
    const int frames = StepUntilDone(w, 30);
    EXPECT_LE(frames, 12);
    EXPECT_FALSE(w->isLoading);
    EXPECT_FLOAT_EQ(w->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Scenes().GetActiveScene().name(), "MainApp_MainScene");
    // Another half second would reveal a second completion.
    Step(30);
    EXPECT_EQ(completions, 1);
}

// Owns a routine that yields a wait object and notes the frame it resumed in.
class Yielder : public engine::Component {
public:
    int resumedAt = -1;
    // Starts as true, so a routine that never resumes fails the tests that expect false.
    bool loadingAtResume = true;
    // The pointer is taken by value, so the suspended routine keeps the wait object alive by
    // itself.
    Routine Await(std::shared_ptr<WaitForLoading> w) {
        // The await works on the base type, and this second pointer is moved into it; w stays
        // valid for the check after resuming.
        std::shared_ptr<engine::AsyncOperation> wait = w;
        co_await std::move(wait);
        resumedAt = engine::Time::frameCount();
        loadingAtResume = w->isLoading;
    }
};

TEST_F(LoadingManagerTest, ARoutineYieldingTheWaitResumesOnlyOnceTheSwitchEnded) {
    SceneObject* holder = SceneObject::Create("Yielder");
    // The switch drops the old scene with its objects, so without this the holder and its routine
    // would be gone before the wait ended.
    SceneObject::DontDestroyOnLoad(holder);
    auto* yielder = holder->AddComponent<Yielder>();
    int completedAt = -1;
    auto w = Loading::LoadScene("Level", WaitSeconds(0.5f));
    w->onCompleted = [&](std::shared_ptr<WaitForLoading>) { completedAt = Frame(); };
    yielder->StartRoutine(yielder->Await(w));
    // The wait takes 30 of these 60 frames; the rest covers the switch and the resumption.
    Step(60);
    ASSERT_GE(completedAt, 0);
    EXPECT_FALSE(yielder->loadingAtResume);
    EXPECT_GE(yielder->resumedAt, completedAt);
    // The routine may go on in the frame of completion or in the one after, depending on where in
    // the frame the switch ended.
    EXPECT_LE(yielder->resumedAt, completedAt + 1);
}

TEST_F(LoadingManagerTest, OneManagerObjectServesEveryCallAcrossSceneChanges) {
    // The manager does not exist until the first call needs it.
    EXPECT_EQ(ManagerObjects(), 0);
    auto first = Loading::LoadScene("Level");
    LoadingManager* manager = LoadingManager::Instance();
    EXPECT_EQ(ManagerObjects(), 1);
    StepUntilDone(first);
    auto second = Loading::LoadScene("MainApp_MainScene");
    StepUntilDone(second);
    EXPECT_FALSE(second->isLoading);
    EXPECT_EQ(ManagerObjects(), 1);
    EXPECT_EQ(LoadingManager::Instance(), manager);
    // Living in the persistent scene is what carries the manager through loads that replace the
    // other scenes.
    EXPECT_EQ(manager->gameObject()->scene(), Scenes().persistentScene());
}

TEST_F(LoadingManagerTest, WhileTheNewSceneWaitsOnlyTheTemporarySceneAndKeptObjectsAreLoaded) {
    SceneObject* kept = SceneObject::Create("Kept");
    SceneObject::DontDestroyOnLoad(kept);
    // The frame number is read before the call because it becomes part of the temporary scene's
    // name: a call in frame 12 gives "[LoadingTemporary12]".
    const int calledAt = Frame();
    auto w = Loading::LoadScene("Level", WaitSeconds(1.0f));
    const std::string temporary = LoadingManager::TemporarySceneName(calledAt);
    EXPECT_EQ(temporary, "[LoadingTemporary" + std::to_string(calledAt) + "]");
    // No step has run yet: the temporary scene is made active within the call itself.
    EXPECT_EQ(Scenes().GetActiveScene().name(), temporary);
    // Three frames give the old scene time to unload; with the 50 below that makes 53, still
    // inside the 60 frames of the wait.
    Step(3);
    for (int i = 0; i < 50; ++i) {
        Step();
        ASSERT_EQ(Scenes().sceneCount(), 1) << "frame " << i;
        EXPECT_EQ(Scenes().GetSceneAt(0).name(), temporary);
        // The manager and the kept object belong to the persistent scene, which sceneCount leaves
        // out, so the temporary scene itself is empty.
        EXPECT_EQ(Scenes().GetSceneAt(0).rootCount(), 0);
        EXPECT_FALSE(SceneObject::Find("BuiltIn object"));
    }
    EXPECT_TRUE(SceneObject::Find("Kept"));
    EXPECT_TRUE(w->isLoading);
    StepUntilDone(w);
    EXPECT_EQ(Scenes().GetActiveScene().name(), "Level");
    EXPECT_FALSE(Scenes().GetSceneByName(temporary).isLoaded()) << "the single load replaced it";
}

TEST_F(LoadingManagerTest, ASceneNoSourceHoldsEndsTheSwitchWithoutCompleting) {
    SceneObject* holder = SceneObject::Create("Yielder");
    SceneObject::DontDestroyOnLoad(holder);
    auto* yielder = holder->AddComponent<Yielder>();
    bool completed = false;
    auto w = Loading::LoadScene("Nowhere", WaitSeconds(0.5f));
    w->onCompleted = [&](std::shared_ptr<WaitForLoading>) { completed = true; };
    yielder->StartRoutine(yielder->Await(w));
    // The wait alone would take 30 frames. Ending within five shows that a failed load does not
    // sit out the caller's wait.
    EXPECT_LE(StepUntilDone(w, 10), 5);
    EXPECT_FALSE(w->isLoading);
    EXPECT_LT(w->progress, 1.0f);
    EXPECT_TRUE(log.HasError("Loading.LoadScene: no source holds the scene Nowhere"));
    // Two more frames let the yielding routine resume and would let a late completion show itself.
    Step(2);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(yielder->loadingAtResume) << "the waiting routine went on";
    // The old scene was already left when the load failed, so the temporary one stays active.
    EXPECT_TRUE(Scenes().GetActiveScene().name().rfind("[LoadingTemporary", 0) == 0);
}

class LoadingScriptTest : public LoadingManagerTest {
protected:
    scripttest::ScriptClassTest lua{[](engine::lua::ClassList& classes) {
        engine::AddEngineClasses(classes);
        AddCoreClasses(classes);
        AddPackageClasses(classes);
        AddShellClasses(classes);
    }};
};

TEST_F(LoadingScriptTest, AScriptLoadsASceneYieldsItsWaitAndHearsItsCallbacks) {
    SceneObject* holder = SceneObject::Create("ScriptHolder");
    SceneObject::DontDestroyOnLoad(holder);
    // The script passes its own wait, sets both callbacks and yields the wait object from a
    // coroutine. The coroutine's owner is marked to survive the scene change, or it would stop
    // halfway.
    lua.Exec(R"(
        events = {}
        w = Loading.LoadScene("Level", WaitForSeconds(0.25))
        w.onProgress = function(self) progressed = self.progress end
        w.onCompleted = function(self) events[#events + 1] = "completed " .. tostring(self.progress) end
        local owner = SceneObject.Find("ScriptHolder"):GetComponent("Transform")
        owner:StartCoroutine(function()
            coroutine.yield(w)
            events[#events + 1] = "resumed " .. tostring(w.isLoading)
        end)
        made = Loading()
    )");
    // The wait takes 15 frames; the other 25 leave room for the switch and the coroutine.
    Step(40);
    // The order matters: the completion callback runs before the coroutine goes on, and by then
    // isLoading is false.
    EXPECT_EQ(lua.Eval<std::string>("table.concat(events, ', ')"), "completed 1.0, resumed false");
    EXPECT_TRUE(lua.Eval<bool>("progressed ~= nil and progressed < 1 and made ~= nil"));
    EXPECT_EQ(Scenes().GetActiveScene().name(), "Level");
}

} // namespace
