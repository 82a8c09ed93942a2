#pragma once
// Components as scripts name them: by class table (`go:GetComponent(Transform)`, any bound component class of
// any module) or by type name (`go:GetComponent("Transform")`, the registered component name or the class's
// script name). The lookups (AddComponent, GetComponent, GetComponents, GetComponentInChildren,
// GetComponentsInChildren, GetComponentInParent) are the same on scene objects and on components, and so are
// the messages by method name (SendMessage, BroadcastMessage, SendMessageUpwards).
#include "engine/lua/BindFwd.h"

struct lua_State;

namespace engine {

class Component;
class SceneObject;
struct ComponentType;
namespace lua {
struct ClassInfo;
}

struct ScriptComponentType {
    const lua::ClassInfo* cls = nullptr;       // the bound class, when the script named one
    const ComponentType* registered = nullptr; // the registered component type, when there is one

    bool IsKnown() const { return cls || registered; }
    bool Matches(Component* component) const;
};

// The component type at idx: a class table or a type name. Raises a Lua error for any other value and for a
// class that is not a component class; an unknown name answers a type that matches nothing.
ScriptComponentType CheckComponentType(lua_State* L, int idx);

// Adds the component lookups to SceneObject's or Component's script face.
template <class T>
void AddComponentLookups(lua::ClassBuilder<T>& c);

// Adds the messages to SceneObject's or Component's script face. The argument reaches the receivers as a bool,
// an int, a float, a std::string, an Object* or (for anything else) a LuaRef; nil sends none.
template <class T>
void AddMessageCalls(lua::ClassBuilder<T>& c);

} // namespace engine
