/*
 * Backs script event values with a userdata box that owns a heap-allocated EventProxyBase until
 * Collect deletes it. PushEventProxy builds the box and attaches the metatable whose registry
 * reference the BindingContext supplies, so CreateEventMetatable must have run for that
 * interpreter first. The script-facing functions recover the proxy through ToEventProxy, then adds
 * go through AddTo and removals through RemoveFrom.
 */
#include "engine/lua/EventProxy.h"

#include <cstring>

#include "engine/lua/Metamethods.h"

namespace engine::lua {
namespace {

constexpr std::uint32_t EVENT_MAGIC = 0x74764521u;

struct EventBox {
    std::uint32_t magic;
    EventProxyBase* proxy;
};

EventProxyBase* CheckProxy(lua_State* L, int idx) {
    EventProxyBase* proxy = ToEventProxy(L, idx);
    if (!proxy) luaL_typeerror(L, idx, "Event");
    return proxy;
}

void AddTo(lua_State* L, EventProxyBase* proxy, int fnIndex) {
    luaL_checktype(L, fnIndex, LUA_TFUNCTION);
    if (BindingContext::From(L)->Closing())
        luaL_error(L, "cannot add a handler to event '%s': the Lua interpreter is closing", proxy->Name().c_str());
    // Add dereferences the raw event pointer, which dangles once the owner is gone.
    if (!proxy->Alive()) luaL_error(L, "the owner of event '%s' has been destroyed", proxy->Name().c_str());
    Guard(L, [&] {
        proxy->Add(L, fnIndex);
        return 0;
    });
}

// A value that is not a function, or an event whose owner is gone, answers false without an error
// and without touching the event pointer.
bool RemoveFrom(lua_State* L, EventProxyBase* proxy, int fnIndex) {
    if (lua_type(L, fnIndex) != LUA_TFUNCTION || !proxy->Alive()) return false;
    return proxy->Remove(L, fnIndex);
}

int Add(lua_State* L) {
    AddTo(L, CheckProxy(L, 1), 2);
    return 0;
}

int Remove(lua_State* L) {
    lua_pushboolean(L, RemoveFrom(L, CheckProxy(L, 1), 2));
    return 1;
}

// ev("+", fn) and ev("-", fn).
int Call(lua_State* L) {
    EventProxyBase* proxy = CheckProxy(L, 1);
    const char* op = luaL_checkstring(L, 2);
    if (std::strcmp(op, "+") == 0) AddTo(L, proxy, 3);
    else if (std::strcmp(op, "-") == 0) RemoveFrom(L, proxy, 3);
    else return luaL_argerror(L, 2, "'+' or '-' expected");
    return 0;
}

// ev + fn (or fn + ev) adds and answers the event, so that `obj.onX = obj.onX + fn` keeps the event in place.
int Plus(lua_State* L) {
    // For `fn + ev` index 1 is no event, so self is 2 and the handler is read from 1.
    int self = ToEventProxy(L, 1) ? 1 : 2;
    AddTo(L, CheckProxy(L, self), self == 1 ? 2 : 1);
    lua_settop(L, self);
    return 1;
}

int Minus(lua_State* L) {
    RemoveFrom(L, CheckProxy(L, 1), 2);
    lua_settop(L, 1);
    return 1;
}

int Collect(lua_State* L) {
    CheckCalledByCollector(L);
    auto* box = static_cast<EventBox*>(lua_touserdata(L, 1));
    if (box && box->magic == EVENT_MAGIC) {
        // Clearing the pointer makes ToEventProxy answer null for a box that is reached again
        // after finalization.
        delete box->proxy;
        box->proxy = nullptr;
    }
    return 0;
}

int ToString(lua_State* L) {
    EventProxyBase* proxy = ToEventProxy(L, 1);
    lua_pushfstring(L, "event %s", proxy ? proxy->Name().c_str() : "?");
    return 1;
}

} // namespace

void PushEventProxy(lua_State* L, std::unique_ptr<EventProxyBase> proxy, int pinIndex) {
    // A relative index such as -1 would name the new box once it is pushed.
    if (pinIndex) pinIndex = lua_absindex(L, pinIndex);
    BindingContext::CheckNotClosing(L);
    void* mem = lua_newuserdatauv(L, sizeof(EventBox), 1);
    new (mem) EventBox{EVENT_MAGIC, proxy.release()};
    lua_rawgeti(L, LUA_REGISTRYINDEX, BindingContext::From(L)->EventMetaRef());
    lua_setmetatable(L, -2);
    if (pinIndex) {
        // The user value keeps the owner reachable while the event value lives; a Lua-owned event
        // sits inside that userdata.
        lua_pushvalue(L, pinIndex);
        lua_setiuservalue(L, -2, 1);
    }
}

EventProxyBase* ToEventProxy(lua_State* L, int idx) {
    // The size test comes first, because reading the magic of a smaller userdata would run past
    // its end.
    if (lua_type(L, idx) != LUA_TUSERDATA || lua_rawlen(L, idx) < sizeof(EventBox)) return nullptr;
    auto* box = static_cast<EventBox*>(lua_touserdata(L, idx));
    return box->magic == EVENT_MAGIC ? box->proxy : nullptr;
}

int CreateEventMetatable(lua_State* L) {
    lua_newtable(L);
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, &Add);
    lua_setfield(L, -2, "Add");
    lua_pushcfunction(L, &Remove);
    lua_setfield(L, -2, "Remove");
    lua_setfield(L, -2, "__index");
    // Lua finalizes a userdata only if __gc is already in the metatable when it is attached, so it
    // is set here.
    const luaL_Reg meta[] = {{"__call", &Call},         {"__add", &Plus}, {"__sub", &Minus},
                             {"__gc", &Collect},        {"__tostring", &ToString}, {nullptr, nullptr}};
    luaL_setfuncs(L, meta, 0);
    lua_pushstring(L, "Event");
    lua_setfield(L, -2, "__name");
    // With this field getmetatable answers false to scripts and setmetatable raises an error.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

} // namespace engine::lua
