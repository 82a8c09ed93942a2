#pragma once
// The scene front-end: a scene whose name holds MAIN_APP_SCENE_PREFIX comes from the main app's package, any
// other from the running sub-game's package; the built-in scenes serve when the installed pattern allows them.
// A started load is watched by a RoutineExecutor that hands the scene name to the caller's callback once the
// scene is in. The fields belong to the running engine. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/scene/SceneManager.h"
#include "packages/loading/LoadPatterns.h"

struct SceneResourcesManagerFields {
    std::string MAIN_APP_SCENE_PREFIX = "MainApp_";
    LoadPatternPtr LoadPattern = std::make_shared<DefaultLoadPattern>();
};

class SceneResourcesManager {
public:
    using SceneCallback = std::function<void(const std::string&)>;
    using Operation = std::shared_ptr<engine::SceneLoadOperation>;

    static SceneResourcesManagerFields& Fields();
    // The installed pattern; a DefaultLoadPattern while none is set.
    static LoadPatternPtr LoadPattern();
    static void SetLoadPattern(LoadPatternPtr pattern);

    // True when a load was started; ao gets the started operation (or none); callback, when given, gets the
    // scene name once the load is done.
    static bool LoadSceneAsync(Operation& ao, const std::string& sceneName, SceneCallback callback,
                               engine::LoadSceneMode mode);
    static bool LoadSceneAsync(const std::string& scene_name, SceneCallback callback, engine::LoadSceneMode mode);
    // The started operation, or none.
    static Operation LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode mode);
    // Kept for the scripts that call it; a scene's objects come with its load.
    static void GenerateSceneObject(const std::string& scene_name);

    static void Bind(engine::lua::ClassBuilder<SceneResourcesManager>& c);
};
