// SceneObject's script face: making and finding objects, active state, layer and tag, the hierarchy,
// components by type and messages.
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ScriptComponentType.h"
#include "engine/scene/Transform.h"

namespace engine {

// Properties given a getter alone, such as activeSelf and scene, have no setter here; a script
// changes the active state through SetActive.
void SceneObject::Bind(lua::ClassBuilder<SceneObject>& c) {
    c.Base<Object>();
    c.Constructor([] { return SceneObject::Create(); });
    c.Constructor([](const std::string& name) { return SceneObject::Create(name); });
    c.Static("Find", &SceneObject::Find);
    c.Static("FindWithTag", &SceneObject::FindWithTag);
    // A second script name for the same C++ function as FindWithTag, so a change to that function
    // shows under both names.
    c.Static("FindGameObjectWithTag", &SceneObject::FindWithTag);
    c.Static("FindGameObjectsWithTag", &SceneObject::FindGameObjectsWithTag);
    c.Method("SetActive", &SceneObject::SetActive);
    c.Property("activeSelf", &SceneObject::activeSelf);
    c.Property("activeInHierarchy", &SceneObject::activeInHierarchy);
    c.Field("layer", &SceneObject::layer);
    c.Field("tag", &SceneObject::tag);
    c.Method("CompareTag", &SceneObject::CompareTag);
    c.Property("transform", &SceneObject::transform);
    c.Property("scene", &SceneObject::scene);
    // Answers the object itself, so a script can write x.gameObject whether x is a scene object or
    // a component.
    c.Property("gameObject", [](SceneObject& self) { return &self; });
    AddComponentLookups(c);
    AddMessageCalls(c);
}

void Component::Bind(lua::ClassBuilder<Component>& c) {
    c.Base<Object>();
    c.Property("gameObject", &Component::gameObject);
    c.Property("transform", &Component::transform);
    // A component is named and tagged by its object.
    c.Property(
        "name", [](const Component& self) { return self.gameObject() ? self.gameObject()->name : self.name; },
        [](Component& self, const std::string& name) {
            // Renaming an attached component renames its object, and the other components of that
            // object then read the new name too. The component's own name counts only while it has
            // no object.
            if (self.gameObject()) self.gameObject()->name = name;
            else self.name = name;
        });
    c.Property(
        "tag", [](const Component& self) { return self.tag(); },
        [](Component& self, const std::string& tag) {
            // Unlike name, there is no fallback: without an object the new tag is dropped.
            if (self.gameObject()) self.gameObject()->tag = tag;
        });
    c.Method("CompareTag", &Component::CompareTag);
    c.Property("enabled", &Component::enabled, &Component::SetEnabled);
    c.Property("isActiveAndEnabled", &Component::isActiveAndEnabled);
    c.Method("Invoke", &Component::Invoke);
    c.Method("InvokeRepeating", &Component::InvokeRepeating);
    // CancelInvoke and IsInvoking are overloaded in C++, so a plain member pointer would be
    // ambiguous. lua::Overload picks one by its signature, and both forms share one script name.
    c.Method("CancelInvoke", lua::Overload<void()>(&Component::CancelInvoke));
    c.Method("CancelInvoke", lua::Overload<void(const std::string&)>(&Component::CancelInvoke));
    c.Method("IsInvoking", lua::Overload<bool() const>(&Component::IsInvoking));
    c.Method("IsInvoking", lua::Overload<bool(const std::string&) const>(&Component::IsInvoking));
    AddComponentLookups(c);
    AddMessageCalls(c);
}

} // namespace engine
