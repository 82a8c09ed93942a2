/*
 * Answers what scripts do to bound objects and class tables: reading and writing members,
 * comparing, printing, iterating and collecting. The instance hooks look a key up in tables held
 * as upvalues, where a number stands for an accessor kept by the BindingContext and invoked
 * directly; failing that, they try the indexers. Class tables reach their static properties
 * through getter and setter functions in upvalue tables. Access to a destroyed object is caught
 * before any lookup.
 */
#include "engine/lua/Metamethods.h"

#include <cstring>
#include <initializer_list>

#include "engine/lua/BindingContext.h"
#include "engine/lua/Box.h"
#include "engine/lua/Candidate.h"
#include "engine/lua/ClassInfo.h"

namespace engine::lua {
namespace {

// Only real strings are read, since lua_tostring would turn a number key on the stack into a
// string; key 5 is reported as "number".
const char* KeyText(lua_State* L, int idx) {
    return lua_type(L, idx) == LUA_TSTRING ? lua_tostring(L, idx) : luaL_typename(L, idx);
}

const char* ClassNameOf(lua_State* L, int idx) {
    BoxHeader* box = ToBox(L, idx);
    return box ? box->cls->Name() : luaL_typename(L, idx);
}

// Calls the closure on top with the given stack values as arguments and answers its result count.
int CallTop(lua_State* L, int nresults, std::initializer_list<int> args) {
    for (int a : args) lua_pushvalue(L, a);
    lua_call(L, static_cast<int>(args.size()), nresults);
    return nresults;
}

// The key alone tells how far the walk is: one found among the getters means the raw entries are
// finished. With raw entry A and static property P the steps go from nil to A, from A to P, and
// from P to the end.
int ClassNext(lua_State* L) {
    const int getters = lua_upvalueindex(1);
    bool inGetters = false;
    if (!lua_isnil(L, 2)) {
        lua_pushvalue(L, 2);
        inGetters = lua_rawget(L, getters) != LUA_TNIL;
        lua_pop(L, 1);
    }
    lua_settop(L, 2);
    if (!inGetters) {
        if (lua_next(L, 1)) return 2;
        lua_pushnil(L); // the raw entries are done: go on with the static properties
    }
    if (!lua_next(L, getters)) return 0;
    // key, getter -> key, value
    lua_call(L, 0, 1);
    return 2;
}

// The accessor whose number lies on top of the stack, or null when the value there names none.
const Candidate* AccessorOnTop(lua_State* L) {
    int isNumber = 0;
    const lua_Integer n = lua_tointegerx(L, -1, &isNumber);
    return isNumber ? BindingContext::From(L)->Accessor(n) : nullptr;
}

} // namespace

int InstanceIndex(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    // IsNull stays readable on a destroyed object so that a script can still ask; any other key
    // raises an error.
    if (box && IsDeadObject(box)) {
        if (lua_type(L, 2) == LUA_TSTRING && std::strcmp(lua_tostring(L, 2), "IsNull") == 0) {
            lua_pushcfunction(L, &IsNull);
            return 1;
        }
        return luaL_error(L, "attempt to access '%s' of a destroyed %s", KeyText(L, 2), box->cls->Name());
    }
    lua_pushvalue(L, 2);
    const int found = lua_rawget(L, lua_upvalueindex(1));
    if (found == LUA_TNUMBER) { // a getter, called with the receiver alone
        const Candidate* getter = AccessorOnTop(L);
        if (!getter) return 0;
        // The key and the accessor number still lie at 2 and 3 and would otherwise pass for
        // arguments.
        if (getter->maxArgs > 0) lua_settop(L, 1); // trailing optional parameters read as none
        return getter->invoke(L, getter->data.get(), 1);
    }
    if (found != LUA_TNIL) return 1; // a method
    lua_pop(L, 1);
    for (const char* kind : {"get", "keyget"}) {
        // obj[3] tries get and then keyget, obj["a"] only keyget.
        if (kind[0] == 'g' && lua_type(L, 2) != LUA_TNUMBER) continue; // "get" takes number keys only
        const int indexer = lua_getfield(L, lua_upvalueindex(2), kind);
        if (indexer == LUA_TNUMBER) {
            const Candidate* get = AccessorOnTop(L);
            if (!get) return 0;
            if (get->maxArgs > 1) lua_settop(L, 2);
            return get->invoke(L, get->data.get(), 1);
        }
        if (indexer != LUA_TNIL) return CallTop(L, 1, {1, 2});
        lua_pop(L, 1);
    }
    // An unknown member reads as nil, whereas InstanceNewIndex raises an error for one.
    return 0;
}

int InstanceNewIndex(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    if (box && IsDeadObject(box))
        return luaL_error(L, "attempt to set '%s' of a destroyed %s", KeyText(L, 2), box->cls->Name());
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNUMBER) {
        if (const Candidate* setter = AccessorOnTop(L)) {
            // The stack holds receiver, key, value and accessor number; copying the value over the
            // key and cutting to 2 leaves receiver and value.
            lua_copy(L, 3, 2); // the receiver and the value, as a setter reads them
            lua_settop(L, 2);
            setter->invoke(L, setter->data.get(), 1);
            return 0;
        }
    }
    lua_settop(L, 3);
    lua_pushvalue(L, 2);
    // No setter was found above, so a name listed here is read-only; keyset is skipped for it, and
    // the write ends in an error instead of a new entry.
    const bool readOnly = lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL;
    lua_settop(L, 3);
    for (const char* kind : {"set", "keyset"}) {
        if (kind[0] == 's' && lua_type(L, 2) != LUA_TNUMBER) continue; // "set" takes number keys only
        if (kind[0] == 'k' && readOnly) break;                          // a property name is no map key
        const int indexer = lua_getfield(L, lua_upvalueindex(3), kind);
        if (indexer == LUA_TNUMBER) {
            if (const Candidate* set = AccessorOnTop(L)) {
                if (set->maxArgs > 2) lua_settop(L, 3);
                set->invoke(L, set->data.get(), 1);
                return 0;
            }
        } else if (indexer != LUA_TNIL) {
            return CallTop(L, 0, {1, 2, 3});
        }
        lua_settop(L, 3);
    }
    if (readOnly) return luaL_error(L, "'%s' of %s is read-only", KeyText(L, 2), ClassNameOf(L, 1));
    return luaL_error(L, "%s has no member '%s' to set", ClassNameOf(L, 1), KeyText(L, 2));
}

// Lua names a running finalizer "__gc" of kind "metamethod"; a script's own call is named after
// how it is written, such as a field or a local.
bool CalledByCollector(lua_State* L) {
    lua_Debug ar;
    if (!lua_getstack(L, 0, &ar) || !lua_getinfo(L, "n", &ar)) return false;
    return ar.namewhat && std::strcmp(ar.namewhat, "metamethod") == 0 && ar.name && std::strcmp(ar.name, "__gc") == 0;
}

void CheckCalledByCollector(lua_State* L) {
    if (!CalledByCollector(L)) luaL_error(L, "the collection hook is run only by the collector");
}

int BoxGc(lua_State* L) {
    CheckCalledByCollector(L);
    auto* box = static_cast<BoxHeader*>(lua_touserdata(L, 1));
    // The size is checked before the magic so that a smaller userdata is not read past its end.
    if (box && lua_rawlen(L, 1) >= sizeof(BoxHeader) && box->magic == BOX_MAGIC && box->destroy) {
        auto destroy = box->destroy;
        // Cleared before the call, so a second run finds nothing left to destroy.
        box->destroy = nullptr;
        destroy(box);
    }
    return 0;
}

int BoxEq(lua_State* L) {
    BoxHeader* a = ToBox(L, 1);
    BoxHeader* b = ToBox(L, 2);
    bool equal = false;
    // Two boxes holding the same object count as equal, so the held pointers are compared. A box
    // of another kind equals only itself, which Lua settles without calling this hook.
    if (a && b && a->kind == b->kind) {
        if (a->kind == BoxKind::Object)
            equal = static_cast<ObjectBox*>(a)->Get() == static_cast<ObjectBox*>(b)->Get();
        else if (a->kind == BoxKind::Shared)
            equal = static_cast<SharedBox*>(a)->sp.get() == static_cast<SharedBox*>(b)->sp.get();
    }
    lua_pushboolean(L, equal);
    return 1;
}

int BoxToString(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    if (!box) {
        lua_pushstring(L, "(released)");
    } else if (box->kind == BoxKind::Object) {
        engine::Object* object = static_cast<ObjectBox*>(box)->Get();
        if (object) lua_pushfstring(L, "%s: %s", box->cls->Name(), object->name.c_str());
        else lua_pushfstring(L, "%s (destroyed)", box->cls->Name());
    } else {
        lua_pushfstring(L, "%s: %p", box->cls->Name(), box->ptr);
    }
    return 1;
}

int IsNull(lua_State* L) {
    BoxHeader* box = ToBox(L, 1);
    lua_pushboolean(L, lua_isnoneornil(L, 1) || (box && IsDeadObject(box)));
    return 1;
}

int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    // A name without a getter reads as the nil that the lookup left on the stack.
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) return 1;
    lua_call(L, 0, 1);
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return CallTop(L, 0, {3});
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) return luaL_error(L, "'%s' is read-only", KeyText(L, 2));
    // After both pops the stack is table, key, value again, as lua_rawset expects; a raw write
    // does not call this hook again.
    lua_pop(L, 1);
    lua_rawset(L, 1); // scripts may add their own entries to a class table
    return 0;
}

int ClassPairs(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, &ClassNext, 1);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

int ClassToString(lua_State* L) {
    lua_pushfstring(L, "class %s", lua_tostring(L, lua_upvalueindex(1)));
    return 1;
}

int GcCollect(lua_State* L) {
    CheckCalledByCollector(L);
    auto* holder = static_cast<GcHeader*>(lua_touserdata(L, 1));
    if (holder && holder->destroy) {
        auto destroy = holder->destroy;
        // As in BoxGc, cleared first so that the holder is destroyed once at most.
        holder->destroy = nullptr;
        destroy(holder);
    }
    return 0;
}

} // namespace engine::lua
