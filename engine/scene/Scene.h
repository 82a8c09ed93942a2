#pragma once
// A handle on a loaded (or once loaded) scene; it stays valid to compare after the scene is gone.
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"

namespace engine {

class SceneObject;

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : m_handle(handle) {}

    int handle() const { return m_handle; }
    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    std::string path() const;
    int buildIndex() const;
    int rootCount() const;
    std::vector<SceneObject*> GetRootGameObjects() const;

    bool operator==(const Scene& other) const { return m_handle == other.m_handle; }

    static void Bind(lua::ClassBuilder<Scene>& c);

private:
    int m_handle = 0;
};

} // namespace engine
