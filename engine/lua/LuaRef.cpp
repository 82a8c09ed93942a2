/*
 * Stores Lua values in the interpreter's registry so that C++ can hold on to them by number.
 * Taking, copying or popping a value claims a registry slot, reads fetch it through the main
 * thread's stack and pop it again, and Release gives the slot back. The shared life token decides
 * whether the registry may be touched at all.
 */
#include "engine/lua/LuaRef.h"

#include <lua.hpp>

#include "engine/lua/BindingContext.h"

static_assert(LUA_NOREF == -2, "LuaRef keeps LUA_NOREF as its empty value");

namespace engine {

using lua::BindingContext;

LuaRef::LuaRef(lua_State* L, int idx) : m_life(BindingContext::From(L)->Life()) {
    // luaL_ref pops the value it stores, so a copy is pushed to keep the caller's stack as it was.
    lua_pushvalue(L, idx);
    m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaRef::LuaRef(const LuaRef& other) : m_life(other.m_life) {
    if (other.IsValid()) {
        lua_State* L = m_life->L;
        // The copy claims a slot of its own; two handles sharing one number would both free it.
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_ref);
        m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

LuaRef::LuaRef(LuaRef&& other) noexcept : m_life(std::move(other.m_life)), m_ref(other.m_ref) {
    other.m_ref = LUA_NOREF;
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        Release();
        m_life = std::move(other.m_life);
        m_ref = other.m_ref;
        other.m_ref = LUA_NOREF;
    }
    return *this;
}

LuaRef::~LuaRef() { Release(); }

LuaRef LuaRef::Pop(lua_State* L) {
    LuaRef ref;
    ref.m_life = BindingContext::From(L)->Life();
    ref.m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return ref;
}

int LuaRef::Type() const {
    if (!IsValid()) return LUA_TNONE;
    lua_State* L = m_life->L;
    int type = lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    lua_pop(L, 1);
    return type;
}

// LUA_TNONE is -1 and LUA_TNIL is 0, so an invalid handle counts as nil too.
bool LuaRef::IsNil() const { return Type() <= LUA_TNIL; }

void LuaRef::Push(lua_State* L) const {
    // A slot number means something only in its own interpreter; elsewhere it would fetch an
    // unrelated value.
    if (IsValid() && BindingContext::From(L)->Life() == m_life) lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    else lua_pushnil(L);
}

void LuaRef::Release() {
    // A stored nil has the number LUA_REFNIL (-1), which takes no slot, so only numbers from 0 up
    // are given back.
    if (m_life && m_life->alive && m_ref >= 0) luaL_unref(m_life->L, LUA_REGISTRYINDEX, m_ref);
    m_ref = LUA_NOREF;
    m_life.reset();
}

bool LuaRef::RawEquals(const LuaRef& other) const {
    if (!IsValid() || !other.IsValid() || m_life != other.m_life) return false;
    lua_State* L = m_life->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_ref);
    bool equal = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return equal;
}

LuaFunction::LuaFunction(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TFUNCTION) LuaRef::operator=(LuaRef(L, idx));
}

LuaFunction::LuaFunction(const LuaRef& ref) {
    if (ref.Type() == LUA_TFUNCTION) LuaRef::operator=(ref);
}

LuaTable::LuaTable(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TTABLE) LuaRef::operator=(LuaRef(L, idx));
}

LuaTable::LuaTable(const LuaRef& ref) {
    if (ref.Type() == LUA_TTABLE) LuaRef::operator=(ref);
}

std::size_t LuaTable::Length() const {
    if (!IsValid()) return 0;
    lua_State* L = m_life->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    std::size_t n = lua_rawlen(L, -1);
    lua_pop(L, 1);
    return n;
}

} // namespace engine
