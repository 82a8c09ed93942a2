#pragma once
// Object templates: a JSON tree of objects with their components and field values, instantiated into scenes.
//
//   {"name": "Panel", "active": true, "layer": 5, "tag": "Untagged",
//    "components": [{"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 1, "z": 0}}},
//                   {"type": "Mover", "fields": {"target": {"path": "Arrow", "component": "Transform"},
//                                                "icon": {"asset": "UI/arrow", "kind": "Sprite"}}}],
//    "children": [{"name": "Arrow"}]}
//
// A reference names an object by its path below the template's root ("" is the root itself), and a
// component by its registered type name (and "index" among several of that type). The copy made by
// Instantiate has its references pointing into the copy.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/serial/Json.h"

namespace engine {

class SceneObject;
class Component;

class Template : public Object {
public:
    static constexpr const char* KIND = "GameObject";
    using AssetLookup = std::function<std::shared_ptr<Object>(const std::string& name, const std::string& kind)>;

    static std::shared_ptr<Template> Parse(std::string_view text, const std::string& name, std::string* error = nullptr);
    static std::shared_ptr<Template> FromJson(Json root, const std::string& name);
    // Describes a live object tree as a template (references inside it by path, assets by name).
    static std::shared_ptr<Template> FromObject(SceneObject* root);

    const Json& root() const { return m_root; }
    std::string ToText(int indent = 2) const;

    // Assets named by the template are looked up here first (the bundle it came from), then globally.
    AssetLookup assetLookup;

private:
    Json m_root;
};

// Copies carry the template's name followed by "(Clone)".
SceneObject* Instantiate(const Template& original, SceneObject* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(const Template& original, const Vector3& position, const Quaternion& rotation,
                         SceneObject* parent = nullptr);
SceneObject* Instantiate(SceneObject* original, SceneObject* parent = nullptr, bool worldPositionStays = false);
SceneObject* Instantiate(SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         SceneObject* parent = nullptr);

// Copies the component's whole object and answers the matching component of the copy.
template <class T>
T* Instantiate(T* original, SceneObject* parent = nullptr, bool worldPositionStays = false);

Component* MatchingComponent(SceneObject* originalRoot, Component* original, SceneObject* copyRoot);

template <class T>
T* Instantiate(T* original, SceneObject* parent, bool worldPositionStays) {
    if (!original || !original->gameObject()) return nullptr;
    SceneObject* copy = Instantiate(original->gameObject(), parent, worldPositionStays);
    return dynamic_cast<T*>(MatchingComponent(original->gameObject(), original, copy));
}

namespace serial {
// Builds a scene's objects from its document: {"name": ..., "objects": [object, ...]}.
bool LoadSceneDocument(const std::string& document, Scene scene, std::string* error);
} // namespace serial

} // namespace engine
