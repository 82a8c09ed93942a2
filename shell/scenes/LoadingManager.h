#pragma once
// The scene loader's routines run on this component, on the persistent object "[LoadingManager]", so a switch
// survives the unload of the scene it leaves. Created on first use; one per run.
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Ref.h"
#include "shell/scenes/WaitForLoading.h"

class LoadingManager : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "[LoadingManager]";
    static constexpr const char* TEMPORARY_SCENE_WORD = "LoadingTemporary";

    // The one manager of the run, created by Load when missing or destroyed.
    static LoadingManager* Instance();
    // A new persistent object "[LoadingManager]" with a manager, kept as the run's instance.
    static void Load();

    // Starts LoadSceneCo with a new wait object and answers it; the old scene's unload has started by then.
    // The new scene is not activated before waitObject (a routine to wait for; none: the next frame) has ended.
    std::shared_ptr<WaitForLoading> LoadScene(const std::string& sceneName, engine::Routine waitObject);

    // The temporary scene's name at a frame: "[LoadingTemporary<frame>]".
    static std::string TemporarySceneName(int frame);

    static void RegisterType();

private:
    engine::Routine LoadSceneCo(std::shared_ptr<WaitForLoading> w, std::string sceneName, engine::Routine waitObject);
    engine::Routine ProcessCo(std::shared_ptr<WaitForLoading> w, std::shared_ptr<engine::SceneLoadOperation> op);
};
