/*
 * Carries out a scene switch behind a loading scene. The static Load stores the request in the
 * class-wide fields and opens the loading scene, whose presenter reads them back in Switch, step
 * by step. Load and Switch share no other state, so the fields must stay unchanged until the
 * switch ends; IsLoading guards them and OnDestroy releases it.
 */
#include "shell/scenes/LoadingSceneScript.h"

#include "core/bridge/ZNUtils.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/scenes/SliderProgress.h"

LoadingSceneScript::ClassFields& LoadingSceneScript::Class() { return engine::Runtime::Get().Service<ClassFields>(); }

void LoadingSceneScript::Load(const std::string& sceneName, const std::string& loadingSceneName, float loadingWait) {
    ClassFields& c = Class();
    // A second request would overwrite the target name, which the running Switch reads only after
    // its waits.
    if (c.IsLoading) return;
    c.IsLoading = true;
    c.LoadingWait = loadingWait;
    c.TargetSceneName = sceneName;
    c.LoadingSceneName = loadingSceneName;
    engine::SceneManager& scenes = engine::Runtime::Get().Scenes();
    // Recorded before the loading scene opens, because the presenter later unloads the covered
    // scene by this name.
    c.CurrentSceneName = scenes.GetActiveScene().name();
    // The engine logs a scene it cannot find; without a loading scene no presenter would ever end the switch.
    if (!scenes.LoadSceneAsync(loadingSceneName, engine::LoadSceneMode::Additive)) c.IsLoading = false;
}

void LoadingSceneScript::Start() { StartRoutine(Switch()); }

engine::Routine LoadingSceneScript::Switch() {
    // The single load further down removes the loading scene; the object must outlive it for this
    // routine to reach the fade-out.
    engine::SceneObject::DontDestroyOnLoad(gameObject());
    engine::Ref<LoadingSceneScript> self(this);
    // Dropping an earlier subscription first keeps one handler per presenter.
    ZNUtils::OnGetFreeRewardVideoClose().RemoveById(m_videoCloseHandler);
    m_videoCloseHandler = ZNUtils::OnGetFreeRewardVideoClose().Add([self](const std::string& key, int rewarded) {
        if (LoadingSceneScript* presenter = self.Get()) presenter->OnGetFreeRewardVideoClose(key, rewarded);
    });
    engine::CanvasGroup* group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    group->SetAlpha(0.0f);
    {
        auto fadeIn = engine::Tweens::DoFade(group, 1.0f, FADE_SECONDS)->WaitForCompletion();
        co_await std::move(fadeIn);
    }

    // Ads start before the waits below, so that a player that sets IsAdPlaying can hold the
    // switch.
    if (CheckShouldShowAds()) PlayAds();

    engine::SceneManager& scenes = engine::Runtime::Get().Scenes();
    const ClassFields& c = Class();
    if (!c.CurrentSceneName.empty()) scenes.UnloadSceneAsync(c.CurrentSceneName);

    DoGarbageCollection();

    // The ad runs during this wait, so the longer of the two counts: with a wait of 2 s and an ad
    // of 5 s the screen stays about 5 s.
    co_await engine::WaitForSeconds{Class().LoadingWait};
    {
        engine::WaitWhile adPlaying{[] { return Class().IsAdPlaying; }};
        co_await std::move(adPlaying);
    }

    {
        auto load = scenes.LoadSceneAsync(Class().TargetSceneName, engine::LoadSceneMode::Single);
        co_await std::move(load);
    }

    // Looked up again after the waits; if the group is gone, the fade is skipped and the switch
    // still ends.
    if (engine::CanvasGroup* fading = gameObject()->GetComponent<engine::CanvasGroup>()) {
        auto fadeOut = engine::Tweens::DoFade(fading, 0.0f, FADE_SECONDS)->WaitForCompletion();
        co_await std::move(fadeOut);
    }

    // A single load has already taken the loading scene away with the rest; only one still there is unloaded.
    engine::Scene own = scenes.GetSceneByName(Class().LoadingSceneName);
    if (own.IsValid() && own.isLoaded()) {
        auto unload = scenes.UnloadSceneAsync(own);
        co_await std::move(unload);
    }
    // Destroying the object leads to OnDestroy, which clears IsLoading, so a new Load is accepted
    // only from then on.
    engine::Object::Destroy(gameObject());
}

void LoadingSceneScript::DoGarbageCollection() {
    engine::Resources::UnloadUnusedAssets();
    DoLuaGarbageCollection();
}

void LoadingSceneScript::ProgressTo(float p) {
    engine::Slider* bar = ProgressBar.Get();
    if (!bar) return;
    // The tween is not kept, since it checks by itself that the slider still exists.
    TweenSliderTo(bar, p, PROGRESS_SECONDS);
}

void LoadingSceneScript::OnDestroy() {
    ZNUtils::OnGetFreeRewardVideoClose().RemoveById(m_videoCloseHandler);
    m_videoCloseHandler = 0;
    // The switch ends with its presenter.
    Class().IsLoading = false;
}

void LoadingSceneScript::RegisterType() {
    engine::ComponentRegistry::Register<LoadingSceneScript>("LoadingSceneScript");
}
