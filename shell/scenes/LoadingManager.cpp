/*
 * Runs a scene switch as two routines on one persistent component. LoadScene hands back a
 * WaitForLoading at once, while LoadSceneCo unloads the old scene, loads the new one and holds
 * back its activation. ProcessCo runs beside it and reports progress. Both share the wait object
 * and the load operation, and LoadSceneCo alone finishes the wait.
 */
#include "shell/scenes/LoadingManager.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "packages/loading/SceneResourcesManager.h"

namespace {

// Kept as a service of the runtime, so the instance belongs to the run and not to the process.
struct ManagerSlot {
    engine::Ref<LoadingManager> s_Instance;
};

ManagerSlot& Slot() { return engine::Runtime::Get().Service<ManagerSlot>(); }

} // namespace

LoadingManager* LoadingManager::Instance() {
    if (!Slot().s_Instance) Load();
    return Slot().s_Instance.Get();
}

void LoadingManager::Load() {
    engine::SceneObject* object = engine::SceneObject::Create(OBJECT_NAME);
    Slot().s_Instance = engine::Ref<LoadingManager>(object->AddComponent<LoadingManager>());
    engine::SceneObject::DontDestroyOnLoad(object);
}

std::string LoadingManager::TemporarySceneName(int frame) {
    return std::string("[") + TEMPORARY_SCENE_WORD + std::to_string(frame) + "]";
}

std::shared_ptr<WaitForLoading> LoadingManager::LoadScene(const std::string& sceneName, engine::Routine waitObject) {
    auto w = std::make_shared<WaitForLoading>();
    StartRoutine(LoadSceneCo(w, sceneName, std::move(waitObject)));
    return w;
}

engine::Routine LoadingManager::LoadSceneCo(std::shared_ptr<WaitForLoading> w, std::string sceneName,
                                            engine::Routine waitObject) {
    w->isLoading = true;
    w->progress = 0.0f;

    engine::SceneManager& scenes = engine::Runtime::Get().Scenes();
    engine::Scene old = scenes.GetActiveScene();
    // The temporary scene becomes active before the old one is unloaded, and the new load begins
    // only after that unload has ended. This order keeps the old and the new scene from being held
    // together.
    engine::Scene temporary = scenes.CreateScene(TemporarySceneName(engine::Time::frameCount()));
    scenes.SetActiveScene(temporary);
    {
        auto unload = scenes.UnloadSceneAsync(old);
        co_await std::move(unload);
    }

    std::shared_ptr<engine::SceneLoadOperation> op = SceneResourcesManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    if (!op) {
        // No source holds the scene: the switch ends here, on the temporary scene, without completing.
        engine::Log::Error("Loading.LoadScene: no source holds the scene " + sceneName + "; the switch ends on " +
                           temporary.name());
        // Waiting routines are released here too, but progress stays at 0 and onCompleted is not
        // called.
        w->Finish(false);
        co_return;
    }
    // Set before this routine waits again, so that the load cannot activate the scene ahead of the
    // wait object.
    op->allowSceneActivation = false;
    StartRoutine(ProcessCo(w, op));

    if (waitObject.IsValid()) {
        co_await std::move(waitObject);
    } else {
        co_await engine::NextFrame{};
    }

    op->allowSceneActivation = true;
    {
        // The await takes over a second reference; ProcessCo holds its own to the same operation.
        std::shared_ptr<engine::SceneLoadOperation> activation = op;
        co_await std::move(activation);
    }
    w->Finish(true);
}

engine::Routine LoadingManager::ProcessCo(std::shared_ptr<WaitForLoading> w,
                                          std::shared_ptr<engine::SceneLoadOperation> op) {
    // Reports stop once the operation is done, so the last one may be below 1; Finish sets the
    // final 1.
    while (!op->IsDone()) {
        w->ReportProgress(op->Progress());
        co_await engine::NextFrame{};
    }
}

void LoadingManager::RegisterType() { engine::ComponentRegistry::Register<LoadingManager>("LoadingManager"); }
