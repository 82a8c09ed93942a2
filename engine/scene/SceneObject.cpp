/*
 * Builds and changes the object tree, in which an object owns its components and children through
 * unique_ptr and a root is owned by its scene in the SceneManager. m_componentView and m_childView
 * are raw-pointer copies of the owning lists, so RebuildViews must follow a change to either list.
 * Moving an object means taking its unique_ptr with DetachFromOwner and handing it to a new parent
 * or to AddRoot. Destruction has two steps: RunDestroyTree notifies the components, then dropping
 * the owning pointer deletes the tree.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// The result has at least one part, which lets Find call back() on it. "A/B" gives "A" and "B",
// "/A" gives an empty part and "A", and an empty path gives one empty part.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char ch : path) {
        if (ch == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    parts.push_back(cur);
    return parts;
}
} // namespace

SceneObject::SceneObject(const std::string& n, bool activeInHierarchy) : Object(n) {
    m_activeInHierarchy = activeInHierarchy;
    // The transform is attached first and so takes index 0, which ReplaceTransform relies on.
    auto t = std::make_unique<Transform>();
    m_transform = t.get();
    AttachComponent(std::move(t), FrameHooksOf<Transform>());
}

SceneObject::~SceneObject() {
    // Children go first so that nothing below points at a half-destroyed parent.
    m_children.clear();
    m_components.clear();
}

SceneObject* SceneObject::Create(const std::string& name) {
    Runtime& rt = Runtime::Get();
    return Create(name, rt.Scenes().GetActiveScene());
}

SceneObject* SceneObject::Create(const std::string& name, Scene scene) {
    Runtime& rt = Runtime::Get();
    std::unique_ptr<SceneObject> obj(new SceneObject(name));
    SceneObject* raw = obj.get();
    rt.Scenes().AddRoot(std::move(obj), scene);
    return raw;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component, FrameHooks hooks) {
    Component* raw = component.get();
    raw->Attach(this, hooks);
    m_components.push_back(std::move(component));
    // The views are rebuilt before activation, so code run by RefreshActivation can already find
    // the new component on its object.
    RebuildViews();
    if (!m_treeDestroyed) raw->RefreshActivation();
    return raw;
}

Component* SceneObject::AddComponent(const std::string& typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
        Log::Error("AddComponent: unknown component type '" + typeName + "'");
        return nullptr;
    }
    if (type->isTransform) {
        if (type->create) {
            // An instance has to be made to learn the exact type behind the registered name. If it
            // matches the present transform, the instance is dropped and the existing transform is
            // returned.
            auto created = type->create();
            auto* t = dynamic_cast<Transform*>(created.get());
            if (t && typeid(*t) != typeid(*m_transform)) {
                created.release();
                return ReplaceTransform(std::unique_ptr<Transform>(t));
            }
        }
        return m_transform;
    }
    if (!type->create) {
        Log::Error("AddComponent: the component type '" + typeName + "' cannot be created on its own");
        return nullptr;
    }
    return AttachComponent(type->create(), type->hooks);
}

void SceneObject::RemoveComponent(Component* component) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it == m_components.end()) return;
    if (Runtime* rt = Runtime::Current()) rt->PurgeDestroyed();
    // The component is held here until the function returns, so it is deleted only after the views
    // have stopped listing it.
    std::unique_ptr<Component> doomed = std::move(*it);
    m_components.erase(it);
    RebuildViews();
}

Transform* SceneObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform* old = m_transform;
    // Copying the local values is enough to keep the object's place, because parent and child
    // links are held by SceneObject and not by the transform.
    replacement->m_localPosition = old->m_localPosition;
    replacement->m_localRotation = old->m_localRotation;
    replacement->m_localScale = old->m_localScale;
    old->RunDestroy();
    if (Runtime* rt = Runtime::Current()) rt->PurgeDestroyed();
    Transform* raw = replacement.get();
    raw->Attach(this, FrameHooks{});
    // This assignment deletes the old transform, so RunDestroy and the purge have to come before
    // it. The views name the old one until RebuildViews runs, which is why activation waits until
    // after that.
    m_components[0] = std::move(replacement); // the transform always sits first
    m_transform = raw;
    RebuildViews();
    raw->RefreshActivation();
    return raw;
}

void SceneObject::RebuildViews() {
    m_componentView.clear();
    for (auto& c : m_components) m_componentView.push_back(c.get());
    m_childView.clear();
    for (auto& c : m_children) m_childView.push_back(c.get());
}

Component* SceneObject::GetComponent(const std::string& typeName) const {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    for (Component* c : m_componentView) {
        if (c->m_destroyed) continue;
        // A registered type decides through isInstance; for an unregistered name the component's
        // own type name has to be equal. The first match in attach order wins.
        if (type ? type->isInstance(c) : ComponentRegistry::NameOf(*c) == typeName) return c;
    }
    return nullptr;
}

void SceneObject::SetActive(bool value) {
    if (m_activeSelf == value) return;
    m_activeSelf = value;
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && m_activeSelf;
    // Nothing below can change when the effective state stays the same. Under an inactive parent,
    // for example, SetActive alters m_activeSelf and stops here.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    // Activation callbacks may change the component list or delete this object, so the loop walks
    // a copy and checks the life token before touching a member again.
    auto life = Life();
    auto comps = m_componentView;
    for (Component* c : comps) {
        if (!now)
            if (Runtime* rt = Runtime::Current()) rt->Routines().StopAll(c);
        c->RefreshActivation();
        if (!life->alive) return;
    }
    auto kids = m_childView;
    for (SceneObject* k : kids) k->UpdateActiveInHierarchy(m_activeInHierarchy);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

// Returns the pointer that owns this object, taken from the parent's list or from the scene's
// roots, or null if it is in neither. The caller must pass it on, because letting it go deletes
// the whole tree, which is what DestroyNow uses it for.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
        if (it == siblings.end()) return nullptr;
        std::unique_ptr<SceneObject> self = std::move(*it);
        siblings.erase(it);
        SceneObject* oldParent = m_parent;
        m_parent = nullptr;
        oldParent->RebuildViews();
        return self;
    }
    if (Runtime* rt = Runtime::Current()) return rt->Scenes().TakeRoot(this);
    return nullptr;
}

void SceneObject::SetSceneRecursive(Scene s) {
    m_scene = s;
    for (auto& c : m_children) c->SetSceneRecursive(s);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    // IsChildOf counts the object itself, so one test refuses both the object and its descendants.
    // Without it a tree could end up owning itself.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: an object cannot become a child of itself or of its own children ('" + name + "')");
        return;
    }
    // World values are read before the detach, while the old parent still contributes to them.
    Vector3 worldPos = m_transform->position();
    Quaternion worldRot = m_transform->rotation();
    Vector3 worldScale = m_transform->lossyScale();

    Scene oldScene = m_scene;
    std::unique_ptr<SceneObject> self = DetachFromOwner();
    if (!self) return;
    if (newParent) {
        m_parent = newParent;
        newParent->m_children.push_back(std::move(self));
        newParent->RebuildViews();
        if (!(newParent->m_scene == m_scene)) SetSceneRecursive(newParent->m_scene);
    } else {
        Runtime::Get().Scenes().AddRoot(std::move(self), oldScene);
    }
    // When this is false the local values are left as they are, and the object shifts in the world
    // along with its new parent.
    if (worldPositionStays) {
        Transform* p = m_parent ? m_parent->transform() : nullptr;
        Quaternion parentRot = p ? p->rotation() : Quaternion::identity;
        m_transform->m_localRotation = Quaternion::Inverse(parentRot) * worldRot;
        m_transform->m_localPosition = p ? p->InverseTransformPoint(worldPos) : worldPos;
        Vector3 ps = p ? p->lossyScale() : Vector3::one;
        // World scale divided by parent scale gives the local scale: 2 under a parent of 4 becomes
        // 0.5. A parent axis of 0 gives 0 instead of an infinite or undefined value.
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        m_transform->m_localScale = Vector3(safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z));
    }
    // The effective active state depends on the new parent, so it is worked out again once the
    // links are in place.
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
    m_transform->OnParentChanged();
}

int SceneObject::GetSiblingIndex() const {
    if (m_parent) {
        auto& v = m_parent->m_childView;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    auto roots = m_scene.GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    if (m_parent) {
        auto& v = m_parent->m_children;
        auto it = std::find_if(v.begin(), v.end(), [this](auto& c) { return c.get() == this; });
        std::unique_ptr<SceneObject> self = std::move(*it);
        v.erase(it);
        // The limit is taken after the removal: with four siblings three are left, so the highest
        // index is 3, the last place. SetAsLastSibling passes a huge index and relies on this
        // clamp.
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, std::move(self));
        m_parent->RebuildViews();
        m_transform->OnParentChanged();
        return;
    }
    if (Runtime* rt = Runtime::Current()) {
        Scene s = m_scene;
        auto self = rt->Scenes().TakeRoot(this);
        if (self) rt->Scenes().AddRoot(std::move(self), s, index);
    }
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o;
}

SceneObject* SceneObject::FindChild(const std::string& path) const {
    if (path.empty()) return const_cast<SceneObject*>(this);
    const SceneObject* cur = this;
    for (const std::string& part : SplitPath(path)) {
        // Empty parts are skipped, so "A//B" and "/A/B" both act as "A/B".
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        // The first child with the right name is taken and the search does not go back. If two
        // children are called "A" and only the second holds "B", "A/B" gives null. Inactive
        // children are matched too.
        for (SceneObject* c : cur->m_childView)
            if (c->name == part && !c->m_treeDestroyed) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::HierarchyPath() const {
    std::string path = name;
    for (const SceneObject* p = m_parent; p; p = p->m_parent) path = p->name + "/" + path;
    return path;
}

bool SceneObject::SendMessage(const std::string& method, const std::any& argument, SendMessageOptions options) {
    bool handled = false;
    // An inactive object calls no component and counts as not having handled the message.
    if (m_activeInHierarchy) {
        auto life = Life();
        auto comps = m_componentView;
        for (Component* c : comps) {
            if (!life->alive) break;
            if (c->m_destroyed) continue;
            bool h = false;
            Runtime::Guard(method.c_str(), [&] { h = c->OnMessage(method, argument); });
            handled = handled || h;
        }
    }
    if (!handled && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + method + " has no receiver!");
    return handled;
}

void SceneObject::BroadcastMessage(const std::string& method, const std::any& argument, SendMessageOptions options) {
    bool handled = false;
    // SendMessage stands to the left of || so that it still runs after an earlier object has
    // handled the message. It gets no options here, so a missing receiver is logged once for the
    // tree and not once per object.
    ForEachInTree([&](SceneObject* o) { handled = o->SendMessage(method, argument) || handled; }, false);
    if (!handled && options == SendMessageOptions::RequireReceiver)
        Log::Error("BroadcastMessage " + method + " has no receiver!");
}

void SceneObject::SendMessageUpwards(const std::string& method, const std::any& argument, SendMessageOptions options) {
    bool handled = false;
    for (SceneObject* o = this; o; o = o->m_parent) handled = o->SendMessage(method, argument) || handled;
    if (!handled && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessageUpwards " + method + " has no receiver!");
}

std::vector<SceneObject*> SceneObject::AllRootObjects() {
    std::vector<SceneObject*> roots;
    Runtime* rt = Runtime::Current();
    if (!rt) return roots;
    for (auto* data : rt->Scenes().LoadedScenes(true))
        for (auto& r : data->roots)
            if (!r->m_treeDestroyed) roots.push_back(r.get());
    return roots;
}

SceneObject* SceneObject::Find(const std::string& nameOrPath) {
    bool anchored = !nameOrPath.empty() && nameOrPath[0] == '/';
    std::vector<std::string> parts = SplitPath(anchored ? nameOrPath.substr(1) : nameOrPath);
    SceneObject* found = nullptr;
    for (SceneObject* r : AllRootObjects()) {
        r->ForEachInTree(
            [&](SceneObject* o) {
                if (found || o->m_treeDestroyed || o->name != parts.back()) return;
                const SceneObject* cur = o;
                // The last part has matched the object itself, and the others are compared going
                // up: for "A/B/C", an object C needs a parent B whose parent is A. Without a
                // leading slash A may sit at any depth; with one it must be a root.
                for (size_t i = parts.size() - 1; i-- > 0;) {
                    cur = cur->m_parent;
                    if (!cur || cur->name != parts[i]) return;
                }
                if (anchored && cur->m_parent) return;
                found = o;
            },
            false);
        if (found) break;
    }
    return found;
}

SceneObject* SceneObject::FindWithTag(const std::string& t) {
    auto all = FindGameObjectsWithTag(t);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<SceneObject*> out;
    for (SceneObject* r : AllRootObjects())
        r->ForEachInTree([&](SceneObject* o) { if (o->tag == t) out.push_back(o); }, false);
    return out;
}

void SceneObject::SendMessageToAll(const std::string& method, const std::any& argument) {
    // Targets are collected before the first message goes out, since a handler may create, move or
    // destroy objects. A reference that has become null by its turn is skipped.
    std::vector<Ref<SceneObject>> targets;
    for (SceneObject* r : AllRootObjects())
        r->ForEachInTree([&](SceneObject* o) { targets.emplace_back(o); }, false);
    for (auto& t : targets)
        if (SceneObject* o = t.Get()) o->SendMessage(method, argument);
}

void SceneObject::DontDestroyOnLoad(Object* target) {
    SceneObject* o = dynamic_cast<SceneObject*>(target);
    // A component stands for the object that owns it. A null target fails both casts and is
    // ignored.
    if (auto* c = dynamic_cast<Component*>(target)) o = c->gameObject();
    if (o) Runtime::Get().Scenes().DontDestroyOnLoad(o);
}

void SceneObject::RunDestroyTree() {
    // The flag is set before callbacks run, so a nested call returns at once. An object's own
    // components are notified before those of its children, and no object is deleted at this
    // point.
    if (m_treeDestroyed) return;
    m_treeDestroyed = true;
    m_destroyRequested = true;
    auto comps = m_componentView;
    for (Component* c : comps) c->RunDestroy();
    auto kids = m_childView;
    for (SceneObject* k : kids) k->RunDestroyTree();
}

void SceneObject::OnDestroyRequested(float delaySeconds) {
    if (Runtime* rt = Runtime::Current()) {
        // An immediate request marks the object at once, while a delayed one leaves the mark to
        // RunDestroyTree.
        if (delaySeconds <= 0) m_destroyRequested = true;
        rt->QueueDestroy(this, delaySeconds);
    } else {
        DestroyNow();
    }
}

void SceneObject::DestroyNow() {
    // Notification and purge come before the detach, so destroy handlers still see the object
    // under its parent or in its scene.
    RunDestroyTree();
    if (Runtime* rt = Runtime::Current()) rt->PurgeDestroyed();
    std::unique_ptr<SceneObject> self = DetachFromOwner();
    // self goes out of scope here: the tree is deleted
}

} // namespace engine
