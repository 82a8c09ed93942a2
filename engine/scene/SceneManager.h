#pragma once
// Loaded scenes, loading by name (single or added, now or asynchronously), unloading, and the
// kept-across-loads scene.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Scene.h"

namespace engine {

class SceneObject;
class Runtime;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A scene load in progress; progress stops at 0.9 while activation is held back.
class SceneLoadOperation : public AsyncOperation {
public:
    bool allowSceneActivation = true;

    static void Bind(lua::ClassBuilder<SceneLoadOperation>& c);

private:
    friend class SceneManager;
    using AsyncOperation::Complete;
    using AsyncOperation::SetProgress;
    std::string m_name;
    LoadSceneMode m_mode = LoadSceneMode::Single;
    std::string m_document;
    int m_framesWaited = 0;
    bool m_unload = false;
    int m_unloadHandle = 0;
};

class SceneManager {
public:
    // Where scene documents come from (built-in scene folders, loaded bundles); first answer wins.
    using SceneSource = std::function<std::optional<std::string>(const std::string& sceneName)>;

    explicit SceneManager(Runtime& runtime);
    ~SceneManager();

    int AddSceneSource(SceneSource source);
    void RemoveSceneSource(int id);
    bool CanLoad(const std::string& name) const;
    // Scenes that can be loaded by index, in order (the build list).
    void SetBuildScenes(std::vector<std::string> names);

    // Like the engine's synchronous load: the scene replaces or joins the others at the end of this frame.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(Scene scene);
    std::shared_ptr<SceneLoadOperation> UnloadSceneAsync(const std::string& name);

    Scene CreateScene(const std::string& name);
    Scene GetActiveScene() const;
    bool SetActiveScene(Scene scene);
    Scene GetSceneByName(const std::string& name) const;
    Scene GetSceneAt(int index) const; // over the loaded scenes, in load order
    int sceneCount() const;
    Scene persistentScene() const;

    Event<Scene, LoadSceneMode> sceneLoaded;
    Event<Scene> sceneUnloaded;
    Event<Scene, Scene> activeSceneChanged;

    // Internals used by scene objects and the frame loop.
    struct SceneData {
        int handle = 0;
        std::string name;
        std::string path;
        int buildIndex = -1;
        bool loaded = true;
        std::vector<std::unique_ptr<SceneObject>> roots;
    };
    SceneData* Data(int handle);
    const SceneData* Data(int handle) const;
    std::vector<SceneData*> LoadedScenes(bool includePersistent = true);
    void MoveToScene(std::unique_ptr<SceneObject> root, Scene target);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject* root);
    void AddRoot(std::unique_ptr<SceneObject> root, Scene scene, int index = -1);
    void DontDestroyOnLoad(SceneObject* object);
    void ProcessPending(); // run by the frame loop at the end of each frame
    void DestroyAll();     // at shutdown

    // Scripts reach the current runtime's scene manager through static calls.
    static void Bind(lua::ClassBuilder<SceneManager>& c);

private:
    std::optional<std::string> FindDocument(const std::string& name) const;
    void StartLoad(const std::shared_ptr<SceneLoadOperation>& op);
    void FinishLoad(SceneLoadOperation& op);
    void FinishUnload(SceneLoadOperation& op);
    void UnloadNow(SceneData& data);

    Runtime& m_runtime;
    std::map<int, SceneData> m_scenes;
    std::vector<int> m_loadOrder;
    int m_nextHandle = 1;
    int m_active = 0;
    int m_persistent = 0;
    std::vector<std::pair<int, SceneSource>> m_sources;
    int m_nextSourceId = 1;
    std::vector<std::string> m_buildScenes;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_pending;
};

} // namespace engine
