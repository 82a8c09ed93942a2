// The loading-scene switch on the simulated clock: its ten steps in order through a recording presenter, the
// wait and the ad hold, one switch at a time and a later one after it, and a loading scene that is missing.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "core/bridge/ZNUtils.h"
#include "shell/scenes/LoadingSceneScript.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

// The scene loader creates the presenter, so a test cannot hand it anything directly. The log and
// the answer about ads live in a runtime service instead, which is still there when the presenter
// has gone.
struct StepLog {
    std::vector<std::string> steps;
    bool showAds = false;
};
StepLog& Steps() { return Runtime::Get().Service<StepLog>(); }

// Notes each step the switch takes through the presenter's virtual slots.
class RecordingPresenter : public LoadingSceneScript {
public:
    void Start() override {
        Steps().steps.push_back("start");
        // The base Start must still run, since it drives the switch; the override just notes when
        // it came.
        LoadingSceneScript::Start();
    }
    bool CheckShouldShowAds() override {
        CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
        // The alpha shows how far the fade-in had come when the question was asked: 1 means it had
        // ended, and -1 would mean that the object has no group.
        Steps().steps.push_back("check ads at alpha " + std::to_string(group ? group->alpha() : -1.0f));
        return Steps().showAds;
    }
    void PlayAds() override { Steps().steps.push_back("play ads"); }
    void DoGarbageCollection() override {
        Steps().steps.push_back("collect");
        // Here the base collection really runs, while the ads and the script collection are just
        // noted.
        LoadingSceneScript::DoGarbageCollection();
    }
    void DoLuaGarbageCollection() override { Steps().steps.push_back("collect scripts"); }
    void OnGetFreeRewardVideoClose(const std::string& key, int) override { Steps().steps.push_back("video " + key); }
};

// Builds a scene with one root object that carries a Transform. Further components are pasted in
// as text, so a non-empty argument must begin with a comma.
std::string Document(const std::string& name, const std::string& components = "") {
    return R"({"name": ")" + name + R"(", "objects": [{"name": ")" + name + R"( object", "components": [{"type": "Transform"})" +
           components + "]}]}";
}

class LoadingSceneTest : public PanelFixture {
protected:
    LoadingSceneTest() {
        // The scene document names this type as text, so it has to be registered before
        // LoadingScene is loaded.
        ComponentRegistry::Register<RecordingPresenter>("RecordingPresenter");
        rt.Scenes().AddSceneSource([](const std::string& name) -> std::optional<std::string> {
            if (name == "Home" || name == "Target" || name == "Other") return Document(name);
            if (name == "LoadingScene")
                return Document(name, R"(, {"type": "CanvasGroup"}, {"type": "RecordingPresenter"})");
            // Any other name has no document, which is how a missing loading scene comes about.
            return std::nullopt;
        });
        rt.Scenes().LoadScene("Home");
        Frames(1);
    }
    bool Active(const std::string& scene) { return rt.Scenes().GetActiveScene().name() == scene; }
    bool Loaded(const std::string& scene) { return rt.Scenes().GetSceneByName(scene).isLoaded(); }
    // Null before the loading scene is in and again once it has gone; Run relies on both.
    RecordingPresenter* Presenter() { return SceneObject::FindObjectOfType<RecordingPresenter>(); }

    // Steps frame by frame, noting the first frame of each outward sign of the switch, until the presenter is
    // gone; answers the frame numbers relative to the Load call.
    struct Seen {
        // -1 means that the sign was not seen within the limit.
        int homeGone = -1, targetActive = -1, fadedOut = -1, presenterGone = -1;
    };
    Seen Run(int limit = 600) {
        Seen s;
        bool hadPresenter = false;
        for (int f = 1; f <= limit; ++f) {
            Frames(1);
            RecordingPresenter* p = Presenter();
            // In the first frames there is no presenter yet, so its absence counts as the end only
            // after it has been seen once.
            hadPresenter = hadPresenter || p;
            // Signs go into the same log as the presenter's steps, so the order between the two
            // can be checked. They are noted after the frame and follow any step taken within it.
            if (s.homeGone < 0 && !Loaded("Home")) s.homeGone = f, Steps().steps.push_back("home gone");
            if (s.targetActive < 0 && Active("Target")) s.targetActive = f, Steps().steps.push_back("target active");
            // A zero alpha counts only once the target is active; a group at 0 before that is not
            // the fade-out.
            if (p && s.targetActive >= 0 && s.fadedOut < 0 && p->gameObject()->GetComponent<CanvasGroup>()->alpha() == 0)
                s.fadedOut = f, Steps().steps.push_back("faded out");
            if (hadPresenter && !p) {
                s.presenterGone = f;
                Steps().steps.push_back("presenter gone");
                break;
            }
        }
        return s;
    }
};

TEST_F(LoadingSceneTest, TheTenStepsRunInOrderAndTheSwitchEnds) {
    Steps().showAds = true;
    LoadingSceneScript::Load("Target", "LoadingScene", 0.0f);
    const auto& c = LoadingSceneScript::Class();
    EXPECT_TRUE(c.IsLoading);
    // Load fills the class state within the call, before any frame has run.
    EXPECT_EQ(c.TargetSceneName, "Target");
    EXPECT_EQ(c.CurrentSceneName, "Home");
    EXPECT_EQ(c.LoadingSceneName, "LoadingScene");
    Seen s = Run();
    EXPECT_EQ(Steps().steps,
              (std::vector<std::string>{"start", "check ads at alpha 1.000000", "play ads", "collect", "collect scripts",
                                        "home gone", "target active", "faded out", "presenter gone"}));
    // With no wait the target load follows the fade-in's frame at once.
    EXPECT_LE(s.targetActive - s.homeGone, 3);
    // 0.2 s are 12 frames; one less is allowed because the signs are noted in whole frames.
    EXPECT_GE(s.fadedOut - s.targetActive, 11) << "the fade-out takes 0.2 s";
    EXPECT_TRUE(Active("Target"));
    EXPECT_FALSE(Loaded("LoadingScene"));
    EXPECT_FALSE(LoadingSceneScript::Class().IsLoading) << "cleared when the switch ends";
}

TEST_F(LoadingSceneTest, TheWaitAndTheAdHoldDelayTheTargetLoad) {
    LoadingSceneScript::Load("Target", "LoadingScene", 1.0f);
    Seen waited = Run();
    // One second is 60 frames, counted from the frame in which the old scene was gone.
    EXPECT_GE(waited.targetActive - waited.homeGone, 60) << "the loading scene stays 1 s";
    EXPECT_EQ(Steps().steps[1], "check ads at alpha 1.000000");
    // showAds is false here, so the step after the check is the collection.
    EXPECT_EQ(Steps().steps[2], "collect") << "the base presenter plays no ads";

    rt.Scenes().LoadScene("Home");
    Frames(1);
    // The hold is set before Load and has to survive it. In 120 frames a switch without a wait
    // would long be over, yet here it stands with Home unloaded, the presenter alive and the
    // target not active.
    LoadingSceneScript::Class().IsAdPlaying = true;
    LoadingSceneScript::Load("Target", "LoadingScene", 0.0f);
    ASSERT_TRUE(LoadingSceneScript::Class().IsLoading);
    Frames(120);
    EXPECT_FALSE(Active("Target"));
    EXPECT_FALSE(Loaded("Home"));
    ASSERT_TRUE(Presenter());
    LoadingSceneScript::Class().IsAdPlaying = false;
    Frames(1);
    EXPECT_FALSE(Active("Target")) << "the load starts in the frame after the hold ends";
    // Together with the frame above, the target has three frames after the hold's end to become
    // active.
    Frames(2);
    EXPECT_TRUE(Active("Target"));
}

TEST_F(LoadingSceneTest, ASecondLoadDuringASwitchIsIgnoredAndOneAfterItWorks) {
    // The half second of waiting keeps the first switch open while the second call is made.
    LoadingSceneScript::Load("Target", "LoadingScene", 0.5f);
    Frames(5);
    LoadingSceneScript::Load("Other", "LoadingScene", 0.0f);
    EXPECT_EQ(LoadingSceneScript::Class().TargetSceneName, "Target");
    // Had the second call been accepted, another loading scene and a second presenter would appear
    // in these frames.
    Frames(2);
    EXPECT_EQ(SceneObject::FindObjectsOfType<RecordingPresenter>().size(), 1u);
    Run();
    EXPECT_TRUE(Active("Target"));
    EXPECT_FALSE(Loaded("Other"));

    LoadingSceneScript::Load("Other", "LoadingScene", 0.0f);
    // The scene being left is read at the call, so it is now the target of the first switch.
    EXPECT_EQ(LoadingSceneScript::Class().CurrentSceneName, "Target");
    // Run looks for "Target" by name, so its answer is of no use here; it just steps until the
    // presenter has gone.
    Run();
    EXPECT_TRUE(Active("Other"));
    EXPECT_FALSE(LoadingSceneScript::Class().IsLoading);
}

TEST_F(LoadingSceneTest, TheVideoCloseHandlerLivesWithThePresenter) {
    LoadingSceneScript::Load("Target", "LoadingScene", 0.5f);
    // Three frames bring the loading scene in and let the presenter subscribe.
    Frames(3);
    ZNUtils::OnGetFreeRewardVideoClose().Invoke("key", 1);
    Run();
    // The event outlives the presenter. A handler left behind would be called on a destroyed
    // object and make the count 2.
    ZNUtils::OnGetFreeRewardVideoClose().Invoke("late", 1);
    int videos = 0;
    for (const std::string& step : Steps().steps) videos += step.rfind("video ", 0) == 0;
    EXPECT_EQ(videos, 1);
}

TEST_F(LoadingSceneTest, AMissingLoadingSceneIsLoggedAndEndsTheSwitch) {
    LoadingSceneScript::Load("Target", "NoSuchLoadingScene", 0.0f);
    // The failure is found within the call, so the flag is already clear before any frame runs.
    EXPECT_FALSE(LoadingSceneScript::Class().IsLoading);
    EXPECT_TRUE(log.HasError("NoSuchLoadingScene"));
    Frames(5);
    EXPECT_TRUE(Active("Home"));
    // A flag left standing would make this call be ignored, as happens during a running switch.
    LoadingSceneScript::Load("Target", "LoadingScene", 0.0f);
    Run();
    EXPECT_TRUE(Active("Target"));
}

TEST_F(LoadingSceneTest, ProgressToTweensTheOptionalBar) {
    SceneObject* o = SceneObject::Create("Presenter");
    auto* presenter = o->AddComponent<LoadingSceneScript>();
    // Disabled before its first frame, the presenter does not run its Start, so no switch begins
    // while the bar is tweened.
    presenter->SetEnabled(false);
    presenter->ProgressTo(1.0f); // no bar: nothing
    SceneObject* barObject = SceneObject::Create("Bar");
    barObject->AddComponent<RectTransform>();
    Slider* bar = barObject->AddComponent<Slider>();
    presenter->ProgressBar = Ref<Slider>(bar);
    presenter->ProgressTo(0.75f);
    // Enough frames for the tween to reach its target, which here is 0.75 and not the bar's end.
    Frames(19);
    EXPECT_FLOAT_EQ(bar->value(), 0.75f);
}

} // namespace
