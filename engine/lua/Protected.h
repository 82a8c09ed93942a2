#pragma once
// Protected execution: every call from C++ into Lua goes through here, so a Lua error never escapes as a
// panic, and every C++ exception raised inside a C function called by Lua becomes a Lua error.
#include <exception>
#include <string>
#include <utility>

#include <lua.hpp>

namespace engine {
struct LuaCallResult;
}

namespace engine::lua {

// The message handler of protected calls: keeps the error's message and adds a traceback.
int MessageHandler(lua_State* L);

// Calls the function lying below nargs arguments on top of L, pops them and answers the outcome with all
// results (as handles).
LuaCallResult ProtectedCall(lua_State* L, int nargs);
// The same when the message handler is already on the stack at index handler, below the function.
LuaCallResult ProtectedCallWithHandler(lua_State* L, int handler, int nargs);
// Collects the outcome of lua_pcall(L, nargs, LUA_MULTRET, handler) and restores the stack below handler.
LuaCallResult FinishProtectedCall(lua_State* L, int handler, int status);

// Runs body in protected mode; false (with the message in *error when given) when it raised.
bool RunProtectedRaw(lua_State* L, void (*body)(lua_State*, void*), void* data, std::string* error = nullptr);
template <class F>
bool RunProtected(lua_State* L, F&& body, std::string* error = nullptr) {
    using Fn = std::remove_reference_t<F>;
    return RunProtectedRaw(
        L, [](lua_State* S, void* d) { (*static_cast<Fn*>(d))(S); }, &body, error);
}

// Runs the body of a C function; a C++ exception it throws becomes a Lua error carrying what().
// Lua's own errors pass through untouched (they are not std::exception), so nothing here swallows them.
template <class Body>
int Guard(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        // luaL_error copies the text before it throws, and leaving a handler by a new exception is sound.
        return luaL_error(L, "%s", e.what());
    }
}

} // namespace engine::lua
