/*
 * Starts a scene load from the source the installed pattern allows and reports its end by scene
 * name. The four-argument LoadSceneAsync makes every decision: it tries a bundle manager first,
 * then the built-in scenes, and hands a started operation to Watch. The other two overloads
 * forward to it and differ only in what they return. The pattern and the main-app prefix are read
 * from the shared fields on each call, so a change affects the next load.
 */
#include "packages/loading/SceneResourcesManager.h"

#include "core/bridge/BridgeState.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "packages/loading/RoutineExecutor.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"

namespace {

using Operation = SceneResourcesManager::Operation;

// Gives none both when the manager has no instance and when it starts no load, so the caller
// handles the two alike.
template <class M>
Operation AskManager(const std::string& sceneName, engine::LoadSceneMode mode) {
    M* manager = M::Instance();
    return manager ? manager->LoadSceneAsync(sceneName, mode) : nullptr;
}

// Watches the operation and hands the scene name to callback (when given) once it is done.
void Watch(const Operation& ao, const std::string& sceneName, SceneResourcesManager::SceneCallback callback) {
    // The name is captured by copy because the caller's reference may be gone when the load ends.
    // An executor is made even without a callback.
    RoutineExecutor::Create(ao, [sceneName, callback = std::move(callback)] {
        if (callback) callback(sceneName);
    });
}

} // namespace

SceneResourcesManagerFields& SceneResourcesManager::Fields() { return BridgeState<SceneResourcesManagerFields>::Get(); }

// Goes through InstalledOrDefault because SetLoadPattern stores whatever it is given, null
// included.
LoadPatternPtr SceneResourcesManager::LoadPattern() { return InstalledOrDefault(Fields().LoadPattern); }

void SceneResourcesManager::SetLoadPattern(LoadPatternPtr pattern) { Fields().LoadPattern = std::move(pattern); }

bool SceneResourcesManager::LoadSceneAsync(Operation& ao, const std::string& sceneName, SceneCallback callback,
                                           engine::LoadSceneMode mode) {
    // Cleared first, so every path that returns false leaves the caller with no operation.
    ao = nullptr;
    const LoadPatternEnum pattern = LoadPattern()->SceneLoadPatternEnum();
    if (UsesBundles(pattern)) {
        // The prefix is matched anywhere in the name: with "MainApp_", both "MainApp_Lobby" and
        // "X_MainApp_Lobby" go to BundleManager, and "Lobby" goes to SubGameBundleManager. An
        // empty prefix would match every name.
        const bool mainApp = sceneName.find(Fields().MAIN_APP_SCENE_PREFIX) != std::string::npos;
        Operation op = mainApp ? AskManager<BundleManager>(sceneName, mode)
                               : AskManager<SubGameBundleManager>(sceneName, mode);
        // None is not yet a failure here: when the pattern also allows built-in scenes, the load
        // goes on to them. The callback is moved only on the branch that returns, so it is still
        // whole for that second try.
        if (op) {
            ao = op;
            Watch(op, sceneName, std::move(callback));
            return true;
        }
    }
    if (UsesBuiltIn(pattern)) {
        engine::Runtime* rt = engine::Runtime::Current();
        if (!rt || !rt->Scenes().CanLoad(sceneName)) {
            engine::Log::Error("Editor Mode.Loading Scene Fail:" + sceneName + ".Please Add the scene in building setting");
            return false;
        }
        ao = rt->Scenes().LoadSceneAsync(sceneName, mode);
        if (!ao) return false;
        Watch(ao, sceneName, std::move(callback));
        return true;
    }
    // Reached when built-in scenes are not allowed and no bundle load was started.
    return false;
}

bool SceneResourcesManager::LoadSceneAsync(const std::string& scene_name, SceneCallback callback,
                                           engine::LoadSceneMode mode) {
    // The operation can be dropped here because the executor's routine holds its own share of it
    // until the load is done.
    Operation ignored;
    return LoadSceneAsync(ignored, scene_name, std::move(callback), mode);
}

Operation SceneResourcesManager::LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode mode) {
    Operation ao;
    // The bool is not needed: a null ao already says that nothing was started.
    LoadSceneAsync(ao, sceneName, nullptr, mode);
    return ao;
}

void SceneResourcesManager::GenerateSceneObject(const std::string&) {}

void SceneResourcesManager::Bind(engine::lua::ClassBuilder<SceneResourcesManager>& c) {
    // ok, ao = LoadSceneAsync(name, callback, mode): the operation comes back as a second result.
    c.Static("LoadSceneAsync", [](const std::string& sceneName, SceneCallback callback, engine::LoadSceneMode mode,
                                  Operation& ao) { return LoadSceneAsync(ao, sceneName, std::move(callback), mode); });
    c.Static("LoadSceneAsync", engine::lua::Overload<Operation(const std::string&, engine::LoadSceneMode)>(
                                   &SceneResourcesManager::LoadSceneAsync));
    c.Static("GenerateSceneObject", &SceneResourcesManager::GenerateSceneObject);
    c.StaticProperty(
        "MAIN_APP_SCENE_PREFIX", [] { return Fields().MAIN_APP_SCENE_PREFIX; },
        [](const std::string& prefix) { Fields().MAIN_APP_SCENE_PREFIX = prefix; });
    c.StaticProperty("LoadPattern", &SceneResourcesManager::LoadPattern, &SceneResourcesManager::SetLoadPattern);
}
