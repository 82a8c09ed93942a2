#pragma once
// Protected execution: every call from C++ into Lua goes through here, so a Lua error never escapes as a
// panic, and every C++ exception raised inside a C function called by Lua becomes a Lua error.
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

// Raises the C++ exception being handled as a Lua error; call it only from inside a catch block. A LuaError
// (a Lua error that came back through C++) keeps its message and its original traceback; any other exception
// gets the caller's position and its what(), or its type's name when it is not a std::exception.
[[noreturn]] void RaiseCurrentException(lua_State* L);

// Runs the body of a C function; every C++ exception it throws becomes a Lua error with a message.
// Lua's own errors are thrown as a pointer to its jump buffer: they pass through untouched.
template <class Body>
int Guard(lua_State* L, Body&& body) {
    try {
        return body();
    } catch (void*) {
        throw;
    } catch (...) {
        // Raising from inside a handler is sound: the new exception leaves it cleanly.
        RaiseCurrentException(L);
    }
}

} // namespace engine::lua
