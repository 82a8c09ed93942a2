/*
 * Keeps the table of scenes, owns their root objects and carries out queued loads and unloads. A
 * request only appends an operation to m_pending; ProcessPending later runs the operations in
 * order through FinishLoad and UnloadNow, which also raise the scene events. m_scenes holds scenes
 * by handle, while m_loadOrder lists the loaded ones without the persistent scene, which is how
 * its objects outlive a single load. Root objects change hands as unique_ptr through TakeRoot and
 * AddRoot.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/Template.h"

namespace engine {

SceneManager::SceneManager(Runtime& runtime) : m_runtime(runtime) {
    SceneData persistent;
    persistent.handle = m_nextHandle++;
    persistent.name = "DontDestroyOnLoad";
    m_persistent = persistent.handle;
    // The persistent scene is left out of m_loadOrder, so single loads, the scene count and
    // lookups by name pass over it. Handles start at 1, which leaves 0 to mean that no scene is
    // active.
    m_scenes.emplace(m_persistent, std::move(persistent));
    // There is always a scene to put new objects in, as in a freshly started player.
    CreateScene("Untitled");
}

SceneManager::~SceneManager() { DestroyAll(); }

int SceneManager::AddSceneSource(SceneSource source) {
    int id = m_nextSourceId++;
    m_sources.emplace_back(id, std::move(source));
    return id;
}

void SceneManager::RemoveSceneSource(int id) {
    std::erase_if(m_sources, [id](auto& p) { return p.first == id; });
}

std::optional<std::string> SceneManager::FindDocument(const std::string& name) const {
    for (auto& [id, source] : m_sources)
        if (auto doc = source(name)) return doc;
    return std::nullopt;
}

bool SceneManager::CanLoad(const std::string& name) const { return FindDocument(name).has_value(); }

void SceneManager::SetBuildScenes(std::vector<std::string> names) { m_buildScenes = std::move(names); }

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto op = LoadSceneAsync(name, mode);
    // ProcessPending holds a load back for one call only while this is 0, so -1 skips that wait.
    // The load still queues behind earlier operations.
    if (op) op->m_framesWaited = -1; // marks a load that completes at the first end of frame
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildScenes.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such index");
        return;
    }
    LoadScene(m_buildScenes[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildScenes.size())) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such index");
        return nullptr;
    }
    return LoadSceneAsync(m_buildScenes[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    // The document is read now and kept in the operation, so removing its source afterwards does
    // not affect a load already queued.
    auto doc = FindDocument(name);
    if (!doc) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings or the bundle "
                   "holding it has not been loaded.");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_name = name;
    op->m_mode = mode;
    op->m_document = std::move(*doc);
    m_pending.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    SceneData* d = Data(scene.handle());
    if (!d || !d->loaded || scene.handle() == m_persistent) {
        Log::Error("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    // The persistent scene is not counted, so with one ordinary scene loaded the count is 1 and
    // the request is refused.
    if (sceneCount() <= 1) {
        Log::Error("Unloading the last loaded scene " + d->name + ", is not supported.");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_unload = true;
    // The handle is stored and looked up again in ProcessPending, because a single load queued
    // earlier may have unloaded the scene by then.
    op->m_unloadHandle = scene.handle();
    op->m_name = d->name;
    m_pending.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

Scene SceneManager::CreateScene(const std::string& name) {
    for (int h : m_loadOrder)
        if (m_scenes[h].name == name) {
            Log::Error("CreateScene: a scene named '" + name + "' is already loaded");
            return Scene();
        }
    SceneData d;
    d.handle = m_nextHandle++;
    d.name = name;
    int h = d.handle;
    m_scenes.emplace(h, std::move(d));
    m_loadOrder.push_back(h);
    // The new scene becomes active only when there is no active scene; otherwise the choice is
    // left to SetActiveScene.
    if (m_active == 0) m_active = h;
    return Scene(h);
}

Scene SceneManager::GetActiveScene() const { return Scene(m_active); }

bool SceneManager::SetActiveScene(Scene scene) {
    const SceneData* d = Data(scene.handle());
    if (!d || !d->loaded || scene.handle() == m_persistent) return false;
    Scene previous(m_active);
    m_active = scene.handle();
    if (!(previous == scene)) activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) const {
    for (int h : m_loadOrder)
        if (m_scenes.at(h).name == name) return Scene(h);
    return Scene();
}

Scene SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_loadOrder.size())) return Scene();
    return Scene(m_loadOrder[static_cast<size_t>(index)]);
}

int SceneManager::sceneCount() const { return static_cast<int>(m_loadOrder.size()); }
Scene SceneManager::persistentScene() const { return Scene(m_persistent); }

// Unloaded scenes keep their entry in m_scenes, so a non-null result can still have loaded set to
// false.
SceneManager::SceneData* SceneManager::Data(int handle) {
    auto it = m_scenes.find(handle);
    return it == m_scenes.end() ? nullptr : &it->second;
}
const SceneManager::SceneData* SceneManager::Data(int handle) const {
    auto it = m_scenes.find(handle);
    return it == m_scenes.end() ? nullptr : &it->second;
}

std::vector<SceneManager::SceneData*> SceneManager::LoadedScenes(bool includePersistent) {
    std::vector<SceneData*> out;
    for (int h : m_loadOrder) out.push_back(&m_scenes[h]);
    if (includePersistent) out.push_back(&m_scenes[m_persistent]);
    return out;
}

// Hands ownership of a root to the caller, or returns null when the object is not among its
// scene's roots, as with a child. The object keeps its old scene value until AddRoot sets a new
// one.
std::unique_ptr<SceneObject> SceneManager::TakeRoot(SceneObject* root) {
    SceneData* d = Data(root->scene().handle());
    if (!d) return nullptr;
    auto it = std::find_if(d->roots.begin(), d->roots.end(), [root](auto& r) { return r.get() == root; });
    if (it == d->roots.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    d->roots.erase(it);
    return out;
}

void SceneManager::AddRoot(std::unique_ptr<SceneObject> root, Scene scene, int index) {
    SceneData* d = Data(scene.handle());
    if (!d || !d->loaded) d = Data(m_active);
    root->m_parent = nullptr;
    root->SetSceneRecursive(Scene(d->handle));
    // A negative index, or one at or past the end, appends. With three roots, index 1 puts the
    // object second and index 3 puts it last.
    if (index < 0 || index >= static_cast<int>(d->roots.size()))
        d->roots.push_back(std::move(root));
    else
        d->roots.insert(d->roots.begin() + index, std::move(root));
}

void SceneManager::MoveToScene(std::unique_ptr<SceneObject> root, Scene target) { AddRoot(std::move(root), target); }

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects or components on root objects.");
        return;
    }
    if (object->scene().handle() == m_persistent) return;
    auto root = TakeRoot(object);
    if (root) AddRoot(std::move(root), Scene(m_persistent));
}

void SceneManager::UnloadNow(SceneData& data) {
    // The destroy step runs for all trees before a root is deleted below, so destroy handlers do
    // not run against a half-deleted scene.
    for (auto& r : data.roots) r->RunDestroyTree();
    m_runtime.PurgeDestroyed();
    auto roots = std::move(data.roots);
    data.roots.clear();
    roots.clear();
    data.loaded = false;
    std::erase(m_loadOrder, data.handle);
    // The earliest loaded scene that is left becomes active, or 0 when none is left, as happens
    // during a single load.
    if (m_active == data.handle) m_active = m_loadOrder.empty() ? 0 : m_loadOrder.front();
    sceneUnloaded.Invoke(Scene(data.handle));
}

void SceneManager::FinishLoad(SceneLoadOperation& op) {
    if (op.m_mode == LoadSceneMode::Single) {
        // UnloadNow erases from m_loadOrder, so the loop needs its own copy.
        std::vector<int> old = m_loadOrder;
        for (int h : old) UnloadNow(m_scenes[h]);
    }
    SceneData d;
    d.handle = m_nextHandle++;
    d.name = op.m_name;
    d.path = op.m_name;
    auto it = std::find(m_buildScenes.begin(), m_buildScenes.end(), op.m_name);
    d.buildIndex = it == m_buildScenes.end() ? -1 : static_cast<int>(it - m_buildScenes.begin());
    int h = d.handle;
    m_scenes.emplace(h, std::move(d));
    m_loadOrder.push_back(h);
    Scene previous(m_active);
    // A single load switches the active scene before the document is read, so objects created
    // meanwhile without a scene of their own land in the new one. An additive load leaves the
    // active scene alone unless there is none.
    if (op.m_mode == LoadSceneMode::Single || m_active == 0) m_active = h;
    std::string error;
    // A bad document is only logged: the scene stays in the list, and sceneLoaded and the
    // operation's completion still follow.
    if (!serial::LoadSceneDocument(op.m_document, Scene(h), &error))
        Log::Error("Scene '" + op.m_name + "' has a bad document: " + error);
    op.m_document.clear();
    if (!(previous == Scene(m_active))) activeSceneChanged.Invoke(previous, Scene(m_active));
    sceneLoaded.Invoke(Scene(h), op.m_mode);
}

void SceneManager::ProcessPending() {
    while (!m_pending.empty()) {
        auto op = m_pending.front();
        if (op->m_unload) {
            m_pending.erase(m_pending.begin());
            if (SceneData* d = Data(op->m_unloadHandle); d && d->loaded) UnloadNow(*d);
            op->Complete();
            continue;
        }
        // An async load takes at least two calls: the first moves m_framesWaited from 0 to 1 and
        // returns, the second finishes the load if activation is allowed. Until then it stays at
        // the front and holds up everything behind it.
        if (op->m_framesWaited == 0) {
            // The first end of frame reads the scene; activation may still be held back.
            op->m_framesWaited = 1;
            op->SetProgress(0.9f);
            return;
        }
        if (!op->allowSceneActivation) return; // later loads wait behind it
        // The operation leaves the queue before its events fire, since handlers may queue more
        // work, which this loop then picks up.
        m_pending.erase(m_pending.begin());
        FinishLoad(*op);
        op->Complete();
    }
}

// Queued operations are dropped without being completed. The destroy step runs over all scenes,
// the persistent one last, before root lists are cleared, so handlers in one scene run before
// another scene's roots are deleted here.
void SceneManager::DestroyAll() {
    m_pending.clear();
    std::vector<int> handles = m_loadOrder;
    handles.push_back(m_persistent);
    for (int h : handles) {
        SceneData* d = Data(h);
        if (!d) continue;
        for (auto& r : d->roots) r->RunDestroyTree();
    }
    m_runtime.PurgeDestroyed();
    for (int h : handles)
        if (SceneData* d = Data(h)) d->roots.clear();
}

} // namespace engine
