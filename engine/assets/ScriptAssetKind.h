#pragma once
// A kind of asset as a script gives it to a load: a kind name ("Texture2D"), a class table (Texture2D), or
// nothing for any asset. Include it only where asset loads are bound.
#include <string>

#include "engine/lua/Stack.h"

namespace engine {

struct ScriptAssetKind {
    std::string kind; // "" for any
};

// The kind of the class whose table is at idx: the one registered for its C++ type, else its script name when
// that is a registered kind ("Object" asks for any). Raises a Lua argument error for other values.
std::string AssetKindOfClassTable(lua_State* L, int idx);

} // namespace engine

namespace engine::lua {

template <>
struct Stack<engine::ScriptAssetKind> : HeldByValue<engine::ScriptAssetKind> {
    using Held = engine::ScriptAssetKind;
    static constexpr bool NILABLE = true;
    static Held Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) == LUA_TSTRING) return {std::string(GetStringView(L, idx))};
        if (lua_type(L, idx) == LUA_TTABLE) return {engine::AssetKindOfClassTable(L, idx)};
        TypeError(L, idx, "kind name or class");
    }
    static int Match(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TSTRING || t == LUA_TTABLE) return 2;
        return lua_isnoneornil(L, idx) ? 1 : 0;
    }
    static std::string Name(lua_State*) { return "kind name or class"; }
    static void Push(lua_State* L, const Held& k) { lua_pushlstring(L, k.kind.data(), k.kind.size()); }
};

} // namespace engine::lua
