#pragma once
// The C functions behind bound userdata and class tables.
#include <lua.hpp>

namespace engine::lua {

// Instances. Upvalues of InstanceIndex: members, extras; of InstanceNewIndex: setters, getters, extras. Getters,
// setters and single indexers are accessor numbers, called straight from the hook with the stack laid out as
// their own closures would see it (receiver, then the index or value).
int InstanceIndex(lua_State* L);
int InstanceNewIndex(lua_State* L);
int BoxGc(lua_State* L);
int BoxEq(lua_State* L);
int BoxToString(lua_State* L);
// The IsNull() method of every engine object: true once it is destroyed (and for nil).
int IsNull(lua_State* L);

// Class tables. Upvalues of StaticIndex: static getters; of StaticNewIndex: static setters, static getters;
// of ClassPairs: static getters; of ClassToString: the class name.
int StaticIndex(lua_State* L);
int StaticNewIndex(lua_State* L);
int ClassPairs(lua_State* L);
int ClassToString(lua_State* L);

// __gc of userdata that own a C++ value (GcHolder).
int GcCollect(lua_State* L);

// True when the running C function was called by the collector as a finalizer. A script that reaches a
// collection hook (through the debug library) and calls it by hand is refused with a Lua error, so no object
// is destroyed while it is still reachable, let alone in use.
bool CalledByCollector(lua_State* L);
void CheckCalledByCollector(lua_State* L);

} // namespace engine::lua
