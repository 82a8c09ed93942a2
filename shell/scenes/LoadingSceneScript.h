#pragma once
// The presenter of a loading scene opened additively over the current scene by LoadingSceneScript::Load. It
// fades in, unloads the scene it covers, collects garbage, stays for the set time and while an ad plays,
// loads the target scene as the only scene straight through the engine, fades out, unloads its own scene and
// destroys its object. Its steps are virtual, so a derived presenter can add ads and a script collection; the
// base presenter has none. The class-wide fields carry one switch from Load to the presenter; they belong to
// the run.
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Slider.h"

class LoadingSceneScript : public engine::Component {
public:
    static constexpr float FADE_SECONDS = 0.2f;
    static constexpr float PROGRESS_SECONDS = 0.3f;

    // The class-wide fields of one run.
    struct ClassFields {
        std::string TargetSceneName;
        std::string CurrentSceneName;
        std::string LoadingSceneName;
        float LoadingWait = 0.0f;
        // Set by Load; while it is true Load does nothing. Cleared when a switch ends, so a later Load works.
        bool IsLoading = false;
        // The switch waits while it is true; an ad player holds it.
        bool IsAdPlaying = false;
    };
    static ClassFields& Class();

    // Starts a switch to sceneName through the loading scene; ignored while a switch runs. A loading scene
    // that no source holds is logged and ends the switch at once.
    static void Load(const std::string& sceneName, const std::string& loadingSceneName, float loadingWait);

    // Optional.
    engine::Ref<engine::Slider> ProgressBar;

    virtual void DoGarbageCollection();
    virtual void DoLuaGarbageCollection() {}
    virtual void OnGetFreeRewardVideoClose(const std::string& getFreeLockKey, int rewarded) {
        (void)getFreeLockKey;
        (void)rewarded;
    }
    virtual void ProgressTo(float p);
    virtual void PlayAds() {}
    virtual bool CheckShouldShowAds() { return false; }

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("ProgressBar", ProgressBar);
    }

    static void RegisterType();

private:
    engine::Routine Switch();

    int m_videoCloseHandler = 0;
};
