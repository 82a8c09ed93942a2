/*
 * Resolves what a script passes as a component type and runs the component lookups, AddComponent
 * and the messages on the result. A lookup turns argument 1 into a scene object with OwnerAt,
 * argument 2 into a ScriptComponentType with CheckComponentType, and then filters the object's
 * components with Matches. ClassOfTable leads from a class table back to its ClassInfo and keeps
 * the answers in a table in the Lua registry, shared by later calls on the same state. The
 * templates at the end put these functions on a class builder.
 */
#include "engine/scene/ScriptComponentType.h"

#include <any>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The registry key of the cache from class tables to their classes (weak keys).
const char CLASS_BY_TABLE = 0;

// Finds the class whose table is the value at idx, or null, and leaves the Lua stack as it was. A
// hit is cached after one scan over the bound classes; a miss is not cached, so a table that is no
// class is scanned for again each time.
const lua::ClassInfo* ClassOfTable(lua_State* L, int idx) {
    // The pushes below would shift a relative index: -1 would soon mean the cache table and not
    // the argument.
    idx = lua_absindex(L, idx);
    // The key is the address of CLASS_BY_TABLE, which is unique in the process; its value plays no
    // part.
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &CLASS_BY_TABLE) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        // Without the "k" mode the cache would keep every class table it has seen alive.
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        // lua_rawsetp takes the copy off the stack and the original stays, so the code below finds
        // the cache on top on both paths.
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &CLASS_BY_TABLE);
    }
    lua_pushvalue(L, idx);
    if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
        auto* cls = static_cast<const lua::ClassInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 2);
        return cls;
    }
    lua_pop(L, 1);
    const lua::ClassInfo* found = nullptr;
    for (const auto& cls : lua::BindingContext::From(L)->Classes()) {
        // A class with LUA_NOREF holds no table in the registry, so there is nothing to compare.
        if (cls->classTable == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
        // Raw equality asks whether it is the same table, without running an __eq metamethod.
        bool same = lua_rawequal(L, -1, idx);
        lua_pop(L, 1);
        if (same) {
            found = cls.get();
            break;
        }
    }
    if (found) {
        lua_pushvalue(L, idx);
        // The cache holds a bare pointer and does not own the ClassInfo, which must therefore
        // outlive the entry. The cast is there because Lua takes a plain void*; the pointer is
        // read back as const above.
        lua_pushlightuserdata(L, const_cast<lua::ClassInfo*>(found));
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return found;
}

// The registry test admits a class whose bound bases do not lead to Component but whose C++ type
// is registered as a component type.
bool IsComponentClass(lua::BindingContext* ctx, const lua::ClassInfo* cls) {
    const lua::ClassInfo* component = ctx->Find<Component>();
    if (component && lua::DerivesFrom(cls, component)) return true;
    return ComponentRegistry::Find(std::type_index(cls->type)) != nullptr;
}

// "Image" names the class "UI.Image" too: the last part of a dotted script name.
bool NameFits(const std::string& scriptName, const std::string& name) {
    if (scriptName == name) return true;
    // For "UI.Image" and "Image" the lengths are 8 and 5: the tail from position 3 is compared and
    // position 2 must be the dot. "MyImage" has the same tail but a 'y' before it, so it does not
    // fit. The strict length test comes first and keeps the subtractions from going below zero.
    return scriptName.size() > name.size() && scriptName.compare(scriptName.size() - name.size(), name.size(), name) == 0 &&
           scriptName[scriptName.size() - name.size() - 1] == '.';
}

// Lets one function serve scene objects and components alike. A component without an object raises
// the same argument error as a wrong type; luaL_argerror does not return, so callers may use the
// result without a null check.
SceneObject* OwnerAt(lua_State* L, int idx) {
    Object* self = lua::CheckInstance<Object>(L, idx);
    if (auto* go = dynamic_cast<SceneObject*>(self)) return go;
    if (auto* c = dynamic_cast<Component*>(self)) {
        if (c->gameObject()) return c->gameObject();
    }
    luaL_argerror(L, idx, "a scene object or a component expected");
    return nullptr;
}

// A missing argument or nil counts as false. As everywhere in Lua, the number 0 counts as true.
bool OptionalFlag(lua_State* L, int idx) { return lua_toboolean(L, idx) != 0; }

const char* TypeText(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) return lua_tostring(L, idx);
    const lua::ClassInfo* cls = ClassOfTable(L, idx);
    return cls ? cls->Name() : luaL_typename(L, idx);
}

int AddComponent(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    ScriptComponentType type = CheckComponentType(L, 2);
    const ComponentType* registered = type.registered;
    // Adding goes by registered name, so a class found by table or by script name is first mapped
    // to its registry entry through its C++ type.
    if (!registered && type.cls) registered = ComponentRegistry::Find(std::type_index(type.cls->type));
    if (!registered) {
        if (lua_type(L, 2) == LUA_TSTRING) {
            // An unknown name: the engine logs it and the answer is nil.
            return lua::Guard(L, [&] { return lua::PushResult(L, go->AddComponent(std::string(lua_tostring(L, 2)))); });
        }
        return luaL_error(L, "AddComponent: %s is not a component type that can be added", TypeText(L, 2));
    }
    return lua::Guard(L, [&] { return lua::PushResult(L, go->AddComponent(registered->name)); });
}

// The first of the components that is of the type, or nil.
int PushFirstMatch(lua_State* L, const ScriptComponentType& type, const std::vector<Component*>& components) {
    for (Component* c : components)
        if (type.Matches(c)) return lua::PushResult(L, c);
    lua_pushnil(L);
    return 1;
}

// Every one of the components that is of the type, in order.
int PushAllMatches(lua_State* L, const ScriptComponentType& type, const std::vector<Component*>& components) {
    std::vector<Component*> out;
    for (Component* c : components)
        if (type.Matches(c)) out.push_back(c);
    return lua::PushResult(L, std::move(out));
}

// An unknown type name matches no component, so the script gets nil and not an error.
int GetComponent(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    ScriptComponentType type = CheckComponentType(L, 2);
    return PushFirstMatch(L, type, go->GetComponents<Component>());
}

int GetComponents(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    ScriptComponentType type = CheckComponentType(L, 2);
    return PushAllMatches(L, type, go->GetComponents<Component>());
}

int GetComponentInChildren(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    ScriptComponentType type = CheckComponentType(L, 2);
    return PushFirstMatch(L, type, go->GetComponentsInChildren<Component>(OptionalFlag(L, 3)));
}

int GetComponentsInChildren(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    ScriptComponentType type = CheckComponentType(L, 2);
    return PushAllMatches(L, type, go->GetComponentsInChildren<Component>(OptionalFlag(L, 3)));
}

// Searches the object itself first and then each parent up to the root, and answers the first
// match.
int GetComponentInParent(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    ScriptComponentType type = CheckComponentType(L, 2);
    for (SceneObject* o = go; o; o = o->parent()) {
        // Inactive parents are passed over, but the object the call was made on is searched even
        // when it is inactive. The walk goes on past a skipped parent to those above it.
        if (!o->activeInHierarchy() && o != go) continue;
        for (Component* c : o->GetComponents<Component>())
            if (type.Matches(c)) return lua::PushResult(L, c);
    }
    lua_pushnil(L);
    return 1;
}

std::any MessageArgument(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
    // An empty any stands for no argument.
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER:
        // The Lua subtype decides the C++ type: 5 arrives as an int and 5.0 as a float.
        if (lua_isinteger(L, idx)) return static_cast<int>(lua_tointeger(L, idx));
        return static_cast<float>(lua_tonumber(L, idx));
    case LUA_TSTRING: return std::string(lua_tostring(L, idx));
    default: break;
    }
    // An Object box is opened so that the receiver gets the Object* itself; tables, functions and
    // other userdata travel as a LuaRef.
    if (lua::BoxHeader* box = lua::ToBox(L, idx); box && box->kind == lua::BoxKind::Object)
        return static_cast<lua::ObjectBox*>(box)->Get();
    return LuaRef(L, idx);
}

SendMessageOptions MessageOptions(lua_State* L, int idx) {
    return static_cast<SendMessageOptions>(luaL_optinteger(L, idx, static_cast<lua_Integer>(SendMessageOptions::DontRequireReceiver)));
}

// Kind is fixed at compile time, so one body yields three separate C functions that read their
// arguments alike: 0 sends to the object, 1 broadcasts, 2 sends upwards.
template <int Kind>
int Message(lua_State* L) {
    SceneObject* go = OwnerAt(L, 1);
    std::string method = luaL_checkstring(L, 2);
    std::any argument = MessageArgument(L, 3);
    SendMessageOptions options = MessageOptions(L, 4);
    return lua::Guard(L, [&] {
        if constexpr (Kind == 0) go->SendMessage(method, argument, options);
        else if constexpr (Kind == 1) go->BroadcastMessage(method, argument, options);
        else go->SendMessageUpwards(method, argument, options);
        return 0;
    });
}

} // namespace

// A class, when set, decides alone; registered is consulted only without one. With neither set, as
// after an unknown name, the answer is false for every component.
bool ScriptComponentType::Matches(Component* component) const {
    if (!component) return false;
    if (cls) return cls->fromObject && cls->fromObject(component) != nullptr;
    return registered && registered->isInstance(component);
}

ScriptComponentType CheckComponentType(lua_State* L, int idx) {
    lua::BindingContext* ctx = lua::BindingContext::From(L);
    ScriptComponentType type;
    if (lua_type(L, idx) == LUA_TSTRING) {
        std::string name = lua_tostring(L, idx);
        // Registered names come before script names, so a registered "Image" wins over a bound
        // class "UI.Image".
        type.registered = ComponentRegistry::Find(name);
        if (type.registered) return type;
        for (const auto& cls : ctx->Classes())
            if (cls->isObject && cls->global && NameFits(cls->name, name) && IsComponentClass(ctx, cls.get())) {
                // The first fitting class in the order of Classes() wins when several script names
                // end in the same part.
                type.cls = cls.get();
                break;
            }
        return type;
    }
    if (lua_type(L, idx) == LUA_TTABLE) {
        const lua::ClassInfo* cls = ClassOfTable(L, idx);
        // luaL_argerror leaves the function, so cls is not null from here on.
        if (!cls) luaL_argerror(L, idx, "a component class or a component type name expected");
        if (!cls->isObject || !IsComponentClass(ctx, cls))
            luaL_argerror(L, idx, lua_pushfstring(L, "%s is not a component class", cls->Name()));
        type.cls = cls;
        return type;
    }
    // Raises the error and does not return; the return after it only satisfies the compiler.
    luaL_typeerror(L, idx, "component class or type name");
    return type;
}

template <class T>
void AddComponentLookups(lua::ClassBuilder<T>& c) {
    c.Method("AddComponent", &AddComponent);
    c.Method("GetComponent", &GetComponent);
    c.Method("GetComponents", &GetComponents);
    c.Method("GetComponentInChildren", &GetComponentInChildren);
    c.Method("GetComponentsInChildren", &GetComponentsInChildren);
    c.Method("GetComponentInParent", &GetComponentInParent);
}

template <class T>
void AddMessageCalls(lua::ClassBuilder<T>& c) {
    c.Method("SendMessage", &Message<0>);
    c.Method("BroadcastMessage", &Message<1>);
    c.Method("SendMessageUpwards", &Message<2>);
}

// The template bodies live in this file, so a builder for another type needs its own instantiation
// here or it will not link.
template void AddComponentLookups<SceneObject>(lua::ClassBuilder<SceneObject>& c);
template void AddComponentLookups<Component>(lua::ClassBuilder<Component>& c);
template void AddMessageCalls<SceneObject>(lua::ClassBuilder<SceneObject>& c);
template void AddMessageCalls<Component>(lua::ClassBuilder<Component>& c);

} // namespace engine
