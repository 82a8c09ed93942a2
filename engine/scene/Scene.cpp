/*
 * Answers each question about a scene by looking its handle up again in the current runtime's
 * scene manager, so nothing is cached in the handle. Without a runtime or matching data, the
 * answers are false, empty or -1.
 */
#include "engine/scene/Scene.h"

#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {
// The pointer is fetched anew for each query and not kept.
const SceneManager::SceneData* DataOf(int handle) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->Scenes().Data(handle) : nullptr;
}
} // namespace

bool Scene::IsValid() const { return DataOf(m_handle) != nullptr; }
bool Scene::isLoaded() const {
    auto* d = DataOf(m_handle);
    return d && d->loaded;
}
std::string Scene::name() const {
    auto* d = DataOf(m_handle);
    return d ? d->name : std::string();
}
std::string Scene::path() const {
    auto* d = DataOf(m_handle);
    return d ? d->path : std::string();
}
int Scene::buildIndex() const {
    auto* d = DataOf(m_handle);
    return d ? d->buildIndex : -1;
}
int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }
// The pointers are borrowed from the scene's root list, while the vector itself is a copy.
std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> out;
    if (auto* d = DataOf(m_handle))
        for (auto& r : d->roots) out.push_back(r.get());
    return out;
}

} // namespace engine
