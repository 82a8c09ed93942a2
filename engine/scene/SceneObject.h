#pragma once
// An object in a scene: a name, an ordered list of children, components, an active flag, a layer and a tag.
#include <any>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

class Transform;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

class SceneObject : public Object {
public:
    // New objects land at the root of the active scene.
    static SceneObject* Create(const std::string& name = "New Game Object");
    static SceneObject* Create(const std::string& name, Scene scene);
    ~SceneObject() override;

    Transform* transform() const { return m_transform; }
    Scene scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool value);

    int layer = 0;
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Hierarchy.
    SceneObject* parent() const { return m_parent; }
    const std::vector<SceneObject*>& children() const { return m_childView; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    SceneObject* GetChild(int index) const;
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    SceneObject* root();
    // "A/B/C" below this object; "" answers this object.
    SceneObject* FindChild(const std::string& path) const;
    bool IsChildOf(const SceneObject* ancestor) const;
    // Path from the scene root, names joined with "/".
    std::string HierarchyPath() const;

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(const std::string& typeName); // by registered type name; null when unknown
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(const std::string& typeName) const;
    const std::vector<Component*>& components() const { return m_componentView; }

    // Messages by method name; nobody handling one is no error unless a receiver is required.
    bool SendMessage(const std::string& method, const std::any& argument = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void BroadcastMessage(const std::string& method, const std::any& argument = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void SendMessageUpwards(const std::string& method, const std::any& argument = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

    // Lookups over the loaded scenes.
    static SceneObject* Find(const std::string& nameOrPath); // active objects only
    static SceneObject* FindWithTag(const std::string& tag);
    static std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    static void SendMessageToAll(const std::string& method, const std::any& argument = {});
    // Keeps a root object (or a component's root object) alive across single scene loads.
    static void DontDestroyOnLoad(Object* target);
    // Root objects of every loaded scene, the kept-across-loads ones last.
    static std::vector<SceneObject*> AllRootObjects();

    // Visits this object and everything below it, depth first in child order.
    template <class F>
    void ForEachInTree(F&& f, bool includeInactive = true);

    // Swaps the object's transform for a subtype (a UI object's rect transform); keeps local values.
    Transform* ReplaceTransform(std::unique_ptr<Transform> replacement);

    static void Bind(lua::ClassBuilder<SceneObject>& c);

protected:
    void OnDestroyRequested(float delaySeconds) override;
    void DestroyNow() override;

private:
    friend class SceneManager;
    friend class Runtime;
    friend class Component;
    friend class SceneObjects;

    explicit SceneObject(const std::string& name, bool activeInHierarchy = true);
    Component* AttachComponent(std::unique_ptr<Component> component, FrameHooks hooks);
    void RemoveComponent(Component* component); // deletes it now
    void UpdateActiveInHierarchy(bool parentActive);
    void RebuildViews();
    void SetSceneRecursive(Scene s);
    void RunDestroyTree(); // OnDisable and OnDestroy for the tree, children first
    std::unique_ptr<SceneObject> DetachFromOwner();
    void CollectComponents(const std::type_info& type, std::vector<Component*>& out, bool recursive,
                           bool includeInactive) const;
    template <class T>
    void CollectTyped(std::vector<T*>& out, bool recursive, bool includeInactive) const;

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<Component*> m_componentView;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<SceneObject*> m_childView;
    SceneObject* m_parent = nullptr;
    Scene m_scene;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_treeDestroyed = false;
};

// ---- templates ----

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    if constexpr (std::is_base_of_v<Transform, T>) {
        // An object has one transform: a subtype (a rect transform) takes the plain one's place.
        if (T* existing = dynamic_cast<T*>(m_transform)) return existing;
        return static_cast<T*>(ReplaceTransform(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), FrameHooksOf<T>());
    return raw;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (Component* c : m_componentView)
        if (auto* t = dynamic_cast<T*>(c); t && !c->m_destroyed) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    CollectTyped(out, false, true);
    return out;
}

template <class T>
void SceneObject::CollectTyped(std::vector<T*>& out, bool recursive, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (Component* c : m_componentView)
        if (auto* t = dynamic_cast<T*>(c); t && !c->m_destroyed) out.push_back(t);
    if (recursive)
        for (SceneObject* child : m_childView) child->CollectTyped(out, true, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectTyped(out, true, includeInactive);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectTyped(out, true, includeInactive);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (o->m_activeInHierarchy || o == this)
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class F>
void SceneObject::ForEachInTree(F&& f, bool includeInactive) {
    if (!includeInactive && !m_activeInHierarchy) return;
    f(this);
    auto kids = m_childView; // the visitor may re-parent
    for (SceneObject* c : kids) c->ForEachInTree(f, includeInactive);
}

template <class T>
std::vector<T*> SceneObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (SceneObject* r : AllRootObjects()) r->CollectTyped(out, true, includeInactive);
    return out;
}

template <class T>
T* SceneObject::FindObjectOfType(bool includeInactive) {
    for (SceneObject* r : AllRootObjects()) {
        std::vector<T*> out;
        r->CollectTyped(out, true, includeInactive);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_owner ? m_owner->GetComponent<T>() : nullptr;
}

} // namespace engine
