/*
 * Builds scene object trees from JSON, writes trees back to JSON, and copies live trees by doing
 * both in turn. The work runs in a fixed order: build the objects and components, hold the root
 * inactive, read the fields, place the tree in a scene, then restore the intended active state.
 * Fields wait until the tree is built because they may refer to any object in it. How a reference
 * is written and found is left to a context: PathContext uses names, while CloneContext uses child
 * indexes and hands out the original's outside objects and assets.
 */
#include "engine/serial/Template.h"

#include <algorithm>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/FieldSerializer.h"

namespace engine {

// Builds object trees from template JSON; a friend of SceneObject because it assembles trees that are
// not yet in any scene and must not wake before every field has been read.
class SceneObjects {
public:
    // Fields to be read once the tree is complete. The pointer goes into the JSON passed to Build,
    // so that JSON must stay alive and unchanged until the reading is done.
    struct PendingFields {
        Component* component;
        const ComponentType* type;
        const Json* fields;
    };

    // Creates the object, its components and then its children, depth first, appending to pending
    // on the way; a parent's fields are therefore queued before those of its children. Nothing is
    // read into a component here except its enabled flag. The where text serves only the error
    // message.
    static std::unique_ptr<SceneObject> Build(const Json& node, std::vector<PendingFields>& pending,
                                              const std::string& where) {
        std::string name = node.value("name", std::string("GameObject"));
        std::unique_ptr<SceneObject> obj(new SceneObject(name, false));
        obj->m_activeSelf = node.value("active", true);
        if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) obj->layer = it->get<int>();
        if (auto it = node.find("tag"); it != node.end() && it->is_string()) obj->tag = it->get<std::string>();
        if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
            for (const Json& c : *comps) {
                std::string typeName = c.value("type", std::string());
                const ComponentType* type = ComponentRegistry::Find(typeName);
                // An unknown type costs just this component; the rest of the object is still
                // built.
                if (!type || !type->create) {
                    Log::Error("Unknown component type '" + typeName + "' on '" + name + "' in " + where);
                    continue;
                }
                Component* made = nullptr;
                if (type->isTransform) {
                    // The object already has a transform, so a transform entry reuses it when the
                    // type is the same and replaces it otherwise. Going through a reference makes
                    // typeid report the actual derived type.
                    const Transform& current = *obj->m_transform;
                    if (type->type != std::type_index(typeid(current))) {
                        auto created = type->create();
                        auto* t = dynamic_cast<Transform*>(created.get());
                        if (t) {
                            // Ownership is let go only after the cast has succeeded. If it fails,
                            // created still deletes the component, and made stays null, so its
                            // fields and enabled flag are skipped.
                            created.release();
                            made = obj->ReplaceTransform(std::unique_ptr<Transform>(t));
                        }
                    } else {
                        made = obj->m_transform;
                    }
                } else {
                    made = obj->AttachComponent(type->create(), type->hooks);
                }
                if (auto f = c.find("fields"); made && f != c.end() && f->is_object() && type->readFields)
                    pending.push_back({made, type, &*f});
                // Written straight to the member, since the object has not woken yet. Without the
                // key, the flag stays as the component was created.
                if (auto e = c.find("enabled"); made && e != c.end() && e->is_boolean()) made->m_enabled = e->get<bool>();
            }
        }
        if (auto kids = node.find("children"); kids != node.end() && kids->is_array()) {
            for (const Json& k : *kids) {
                auto child = Build(k, pending, where);
                child->m_parent = obj.get();
                obj->m_children.push_back(std::move(child));
            }
            // Once after the loop is enough, as nobody looks at the children in between.
            obj->RebuildViews();
        }
        return obj;
    }

    // Hands the tree over to its owner. Under a parent the scene argument is ignored and the
    // parent's scene is used; without one the tree becomes a root of the given scene. Callers keep
    // a raw pointer because the unique_ptr is empty afterwards.
    static void Place(std::unique_ptr<SceneObject> obj, SceneObject* parent, Scene scene) {
        if (parent) {
            obj->m_parent = parent;
            obj->SetSceneRecursive(parent->m_scene);
            parent->m_children.push_back(std::move(obj));
            parent->RebuildViews();
        } else {
            Runtime::Get().Scenes().AddRoot(std::move(obj), scene);
        }
    }

    static void Activate(SceneObject* obj) {
        obj->m_transform->OnParentChanged();
        obj->UpdateActiveInHierarchy(obj->m_parent ? obj->m_parent->m_activeInHierarchy : true);
    }

    // The counterpart of Build, using the same keys. The context decides how references inside the
    // fields are written, so the result must be read with a context that understands that form.
    static Json Describe(SceneObject* obj, serial::Context& ctx) {
        Json node = Json::object();
        node["name"] = obj->name;
        node["active"] = obj->m_activeSelf;
        node["layer"] = obj->layer;
        node["tag"] = obj->tag;
        Json comps = Json::array();
        for (Component* c : obj->m_componentView) {
            if (c->m_destroyed) continue;
            const ComponentType* type = ComponentRegistry::TypeOf(*c);
            // Build can only create registered types, so others are left out.
            if (!type) continue;
            Json entry = Json::object();
            entry["type"] = type->name;
            // Written only when false; Build does not touch the flag when the key is absent.
            if (!c->m_enabled) entry["enabled"] = false;
            if (type->writeFields) {
                Json fields = Json::object();
                serial::Writer w(fields, &ctx);
                type->writeFields(*c, w);
                entry["fields"] = std::move(fields);
            }
            comps.push_back(std::move(entry));
        }
        node["components"] = std::move(comps);
        if (!obj->m_childView.empty()) {
            Json kids = Json::array();
            for (SceneObject* k : obj->m_childView)
                if (!k->m_treeDestroyed) kids.push_back(Describe(k, ctx));
            node["children"] = std::move(kids);
        }
        return node;
    }

    static bool& Destroyed(SceneObject* o) { return o->m_treeDestroyed; }
};

namespace {

// Resolves references by path: below one root (templates), or from the scene's roots (scene documents).
class PathContext : public serial::Context {
public:
    PathContext(SceneObject* root, std::vector<SceneObject*> sceneRoots, Template::AssetLookup lookup)
        : m_root(root), m_sceneRoots(std::move(sceneRoots)), m_lookup(std::move(lookup)) {}

    Json DescribeObject(const Object* target) override {
        const SceneObject* so = dynamic_cast<const SceneObject*>(target);
        const Component* comp = dynamic_cast<const Component*>(target);
        if (comp) so = comp->gameObject();
        // Targets outside the root become null. The check also guarantees that the walk below
        // reaches the root instead of running past the top of the tree.
        if (!so || !m_root || !so->IsChildOf(m_root)) return nullptr;
        std::string path;
        // Walks upwards and puts each name in front, leaving out the root's own: for Hand under
        // Arm under the root, the path is first "Hand", then "Arm/Hand". The root itself has an
        // empty path.
        for (const SceneObject* o = so; o != m_root; o = o->parent()) path = path.empty() ? o->name : o->name + "/" + path;
        Json j = Json::object();
        j["path"] = path;
        if (comp) {
            const ComponentType* type = ComponentRegistry::TypeOf(*comp);
            j["component"] = type ? type->name : std::string();
            int index = 0;
            for (Component* c : so->components()) {
                if (c == comp) break;
                if (type && type->isInstance(c) && ComponentRegistry::TypeOf(*c) == type) ++index;
            }
            // Zero is left out, and ResolveObject takes a missing index as 0.
            if (index) j["index"] = index;
        }
        return j;
    }

    Object* ResolveObject(const Json& ref) override {
        if (!ref.is_object()) return nullptr;
        SceneObject* obj = nullptr;
        if (auto p = ref.find("path"); p != ref.end() && p->is_string()) {
            std::string path = p->get<std::string>();
            // A leading slash starts from the scene's roots: "/Root/Arm/Hand" splits into the root
            // name "Root" and the rest "Arm/Hand". The first root of that name is used, even if
            // the rest is not found below it. Other paths start at this context's own root.
            if (!path.empty() && path[0] == '/') {
                path = path.substr(1);
                std::string first = path.substr(0, path.find('/'));
                std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
                for (SceneObject* r : m_sceneRoots)
                    if (r->name == first) {
                        obj = r->FindChild(rest);
                        break;
                    }
            } else if (m_root) {
                obj = m_root->FindChild(path);
            }
        }
        if (!obj) return nullptr;
        auto c = ref.find("component");
        // Without a component name the reference means the object itself.
        if (c == ref.end() || !c->is_string() || c->get<std::string>().empty()) return obj;
        const ComponentType* type = ComponentRegistry::Find(c->get<std::string>());
        if (!type) return nullptr;
        int index = ref.value("index", 0);
        for (Component* comp : obj->components())
            if (type->isInstance(comp) && index-- == 0) return comp;
        return nullptr;
    }

    std::shared_ptr<Object> ResolveAsset(const Json& ref, const std::string& kind) override {
        if (m_lookup && ref.is_object() && ref.contains("asset") && ref["asset"].is_string()) {
            std::string k = ref.value("kind", kind);
            // The template's own lookup comes first; when it is absent or finds nothing, the
            // search by name takes over.
            if (auto a = m_lookup(ref["asset"].get<std::string>(), k)) return a;
        }
        return Context::ResolveAsset(ref, kind);
    }

private:
    SceneObject* m_root;
    std::vector<SceneObject*> m_sceneRoots;
    Template::AssetLookup m_lookup;
};

// A live copy: references inside the original tree by child indexes; everything else is kept as it is.
class CloneContext : public serial::Context {
public:
    explicit CloneContext(SceneObject* root) : m_root(root) {}

    Json DescribeObject(const Object* target) override {
        const SceneObject* so = dynamic_cast<const SceneObject*>(target);
        const Component* comp = dynamic_cast<const Component*>(target);
        if (comp) so = comp->gameObject();
        if (so && so->IsChildOf(m_root)) {
            Json indexes = Json::array();
            std::vector<int> rev;
            // Collected from the target up to the root, then reversed. For the third child of the
            // root's first child, rev is 2, 0 and the stored path is 0, 2; the root itself gives
            // an empty path. Indexes, unlike names, tell siblings with equal names apart.
            for (const SceneObject* o = so; o != m_root; o = o->parent()) rev.push_back(o->GetSiblingIndex());
            for (auto it = rev.rbegin(); it != rev.rend(); ++it) indexes.push_back(*it);
            Json j = Json::object();
            j["indexPath"] = indexes;
            if (comp) {
                auto& cs = so->components();
                j["componentIndex"] = static_cast<int>(std::find(cs.begin(), cs.end(), comp) - cs.begin());
            }
            return j;
        }
        // An object outside the tree is remembered here and the JSON holds just its position in
        // the list. The copy thus refers to the same outside object as the original.
        m_external.emplace_back(const_cast<Object*>(target));
        return Json{{"external", m_external.size() - 1}};
    }

    // The copy shares the original's assets, also those made at run time that no name would find.
    Json DescribeAsset(const Object* asset, const std::string& kind) override {
        if (!asset) return nullptr;
        // Only an asset owned by a shared_ptr can be shared this way; any other is described by
        // name. Keeping the owner in the list holds the asset alive until the copy has read its
        // fields.
        auto owner = const_cast<Object*>(asset)->weak_from_this().lock();
        if (!owner) return Context::DescribeAsset(asset, kind);
        m_assetOwners.push_back(std::move(owner));
        return Json{{"externalAsset", m_assetOwners.size() - 1}};
    }

    // Needed before any field is read: until the copy is known, references inside the tree resolve
    // to null.
    void SetCopyRoot(SceneObject* copy) { m_copy = copy; }

    Object* ResolveObject(const Json& ref) override {
        if (!ref.is_object()) return nullptr;
        // The position was stored from a size_t, so it is an unsigned number in the JSON. The
        // lists are this context's own, so JSON it describes can only be resolved by the same
        // instance.
        if (auto e = ref.find("external"); e != ref.end() && e->is_number_unsigned()) {
            size_t i = e->get<size_t>();
            return i < m_external.size() ? m_external[i].Get() : nullptr;
        }
        auto ip = ref.find("indexPath");
        if (ip == ref.end() || !ip->is_array() || !m_copy) return nullptr;
        SceneObject* o = m_copy;
        // Follows the same child positions in the copy that were taken in the original, which
        // relies on the copy keeping the child order. A step that leads nowhere gives null.
        for (const Json& i : *ip) {
            o = i.is_number_integer() ? o->GetChild(i.get<int>()) : nullptr;
            if (!o) return nullptr;
        }
        if (auto ci = ref.find("componentIndex"); ci != ref.end() && ci->is_number_integer()) {
            int k = ci->get<int>();
            auto& cs = o->components();
            return k >= 0 && k < static_cast<int>(cs.size()) ? cs[static_cast<size_t>(k)] : nullptr;
        }
        return o;
    }

    std::shared_ptr<Object> ResolveAsset(const Json& ref, const std::string& kind) override {
        if (auto e = ref.find("externalAsset"); ref.is_object() && e != ref.end() && e->is_number_unsigned()) {
            size_t i = e->get<size_t>();
            return i < m_assetOwners.size() ? m_assetOwners[i] : nullptr;
        }
        // Assets without a shared owner were described by name, and the base class finds those.
        return Context::ResolveAsset(ref, kind);
    }

private:
    SceneObject* m_root;
    SceneObject* m_copy = nullptr;
    std::vector<Ref<Object>> m_external;
    std::vector<std::shared_ptr<Object>> m_assetOwners;
};

} // namespace

std::shared_ptr<Template> Template::Parse(std::string_view text, const std::string& name, std::string* error) {
    auto j = serial::ParseText(text, error);
    if (!j || !j->is_object()) {
        // Set only when the text parsed but is not an object; for a parse failure ParseText has
        // already filled the error in.
        if (error && j) *error = "a template must be a JSON object";
        return nullptr;
    }
    return FromJson(std::move(*j), name);
}

std::shared_ptr<Template> Template::FromJson(Json root, const std::string& name) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->m_root = std::move(root);
    return t;
}

std::shared_ptr<Template> Template::FromObject(SceneObject* root) {
    if (!root) return nullptr;
    // References to objects outside the tree are written as null, because a template can name only
    // what lies below its root.
    PathContext ctx(root, {}, {});
    return FromJson(SceneObjects::Describe(root, ctx), root->name);
}

std::string Template::ToText(int indent) const { return serial::DumpText(m_root, indent); }

// Makes a new tree in the active scene, or in the parent's scene when there is one. The template
// itself is only read, so it can be used again.
SceneObject* Instantiate(const Template& original, SceneObject* parent, bool worldPositionStays) {
    std::vector<SceneObjects::PendingFields> pending;
    auto built = SceneObjects::Build(original.root(), pending, "template '" + original.name + "'");
    SceneObject* raw = built.get();
    bool intendedActive = raw->activeSelf();
    // Kept inactive while the fields are read and the tree is placed, so that entering the scene
    // does not wake components with unread fields. The state the template asked for is restored at
    // the end.
    raw->SetActive(false);
    raw->name = original.name + "(Clone)";
    PathContext pctx(raw, {}, original.assetLookup);
    for (auto& p : pending) {
        serial::Reader r(*p.fields, &pctx);
        // Each component is read under its own guard, after the whole tree exists, so a field can
        // refer to an object that comes later in the template.
        Runtime::Guard("Reading template fields", [&] { p.type->readFields(*p.component, r); });
    }
    // Taken after Build, which may have replaced the transform, and after the reading, which fills
    // in its position and rotation.
    Transform* t = raw->transform();
    Vector3 localPos = t->localPosition();
    Quaternion localRot = t->localRotation();
    SceneObjects::Place(std::move(built), parent, Runtime::Get().Scenes().GetActiveScene());
    // The template's position and rotation are then taken as world values and converted to the
    // parent's space. With an unrotated, unscaled parent at (10, 0, 0), a template position of
    // (12, 0, 0) becomes the local (2, 0, 0). Without the flag it stays local, and the object ends
    // up at (22, 0, 0).
    if (worldPositionStays && parent) {
        t->SetLocalPosition(parent->transform()->InverseTransformPoint(localPos));
        t->SetLocalRotation(Quaternion::Inverse(parent->transform()->rotation()) * localRot);
    }
    // Components can wake here and replace the transform, so t must not be used after this call.
    raw->SetActive(intendedActive);
    if (intendedActive) raw->transform()->OnParentChanged(); // a component may have swapped the transform on waking
    return raw;
}

SceneObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                         SceneObject* parent) {
    // The pose given by the caller is in world space and overwrites the template's, so there is no
    // point in converting that first. It is applied after the copy has been activated, on a
    // freshly fetched transform.
    SceneObject* copy = Instantiate(original, parent, false);
    if (copy) {
        copy->transform()->SetPosition(position);
        copy->transform()->SetRotation(rotation);
    }
    return copy;
}

// Copies a live tree by describing it to JSON and building from that. The context must be the same
// object for both halves, since it holds the outside objects and assets that the JSON mentions
// only by number.
SceneObject* Instantiate(SceneObject* original, SceneObject* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    CloneContext ctx(original);
    Json node = SceneObjects::Describe(original, ctx);
    std::vector<SceneObjects::PendingFields> pending;
    auto built = SceneObjects::Build(node, pending, "copy of '" + original->name + "'");
    SceneObject* raw = built.get();
    bool intendedActive = raw->activeSelf();
    raw->SetActive(false);
    raw->name = original->name + "(Clone)";
    ctx.SetCopyRoot(raw);
    for (auto& p : pending) {
        serial::Reader r(*p.fields, &ctx);
        Runtime::Guard("Copying fields", [&] { p.type->readFields(*p.component, r); });
    }
    Transform* t = raw->transform();
    Vector3 worldPos = original->transform()->position();
    Quaternion worldRot = original->transform()->rotation();
    // Without a parent the copy joins the original's scene, not the active one.
    SceneObjects::Place(std::move(built), parent, parent ? parent->scene() : original->scene());
    // A copy without a parent takes the original's world pose: an original at local (2, 0, 0)
    // under a plain parent at (10, 0, 0) gives a root at (12, 0, 0). With a parent and no flag,
    // the copied local values stay as they are relative to the new parent.
    if (worldPositionStays || !parent) {
        t->SetPosition(worldPos);
        t->SetRotation(worldRot);
    }
    raw->SetActive(intendedActive);
    if (intendedActive) raw->transform()->OnParentChanged(); // a component may have swapped the transform on waking
    return raw;
}

SceneObject* Instantiate(SceneObject* original, const Vector3& position, const Quaternion& rotation, SceneObject* parent) {
    SceneObject* copy = Instantiate(original, parent, false);
    if (copy) {
        copy->transform()->SetPosition(position);
        copy->transform()->SetRotation(rotation);
    }
    return copy;
}

// Finds in a copy the component at the same place as one in the original, by child indexes and
// position in the component list. The original must lie under originalRoot, and both trees must
// still have the same layout, because names and types are not compared.
Component* MatchingComponent(SceneObject* originalRoot, Component* original, SceneObject* copyRoot) {
    if (!originalRoot || !original || !copyRoot) return nullptr;
    std::vector<int> rev;
    for (const SceneObject* o = original->gameObject(); o && o != originalRoot; o = o->parent())
        rev.push_back(o->GetSiblingIndex());
    SceneObject* o = copyRoot;
    for (auto it = rev.rbegin(); it != rev.rend() && o; ++it) o = o->GetChild(*it);
    if (!o) return nullptr;
    auto& cs = original->gameObject()->components();
    size_t k = static_cast<size_t>(std::find(cs.begin(), cs.end(), original) - cs.begin());
    // Null when the copy's object has fewer components than that position needs.
    return k < o->components().size() ? o->components()[k] : nullptr;
}

namespace serial {

// Adds the document's objects to the scene as roots. A document that does not parse or has no
// object list returns false before anything is built.
bool LoadSceneDocument(const std::string& document, Scene scene, std::string* error) {
    auto j = ParseText(document, error);
    if (!j) return false;
    const Json* objects = nullptr;
    if (j->is_array())
        objects = &*j;
    else if (j->is_object() && j->contains("objects") && (*j)["objects"].is_array())
        objects = &(*j)["objects"];
    if (!objects) {
        if (error) *error = "a scene document holds an \"objects\" array";
        return false;
    }
    std::vector<SceneObjects::PendingFields> pending;
    std::vector<SceneObject*> roots;
    // Runs parallel to roots: each built object adds one entry to both, and a skipped entry adds
    // to neither, so the indexes match in the last loop.
    std::vector<bool> intended;
    for (const Json& node : *objects) {
        // Build asks the node for values by key, which throws on anything but an object.
        if (!node.is_object()) continue;
        auto built = SceneObjects::Build(node, pending, "scene '" + scene.name() + "'");
        SceneObject* raw = built.get();
        intended.push_back(raw->activeSelf());
        raw->SetActive(false);
        roots.push_back(raw);
        // Placed while inactive. Fields are read only after the loop, so a root can refer to
        // another that comes later in the document.
        SceneObjects::Place(std::move(built), nullptr, scene);
    }
    // Each root resolves its own relative paths; "/Root/Child" reaches across roots.
    for (auto& p : pending) {
        SceneObject* root = p.component->gameObject()->root();
        PathContext ctx(root, roots, {});
        Reader r(*p.fields, &ctx);
        Runtime::Guard("Reading scene fields", [&] { p.type->readFields(*p.component, r); });
    }
    // Waking waits until all fields of all roots have been read, so a component that wakes early
    // already finds the other roots filled in. Roots are activated in document order.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(intended[i]);
    return true;
}

} // namespace serial
} // namespace engine
