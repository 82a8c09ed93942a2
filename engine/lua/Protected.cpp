/*
 * Runs Lua code under lua_pcall and carries errors across the border in both directions. On the
 * way out, MessageHandler packs a failure into a tagged table of message and traceback while the
 * failing frames are still on the stack, and ReadError unpacks that table into the result. On the
 * way in, RaiseCurrentException turns a C++ exception into a Lua error and hands a LuaError's
 * traceback to the BindingContext, where MessageHandler asks for it. The handler lies directly
 * below the function, because its index also marks where the results start and where the stack is
 * cut back.
 */
#include "engine/lua/Protected.h"

#include <cxxabi.h>
#include <exception>

#include "engine/lua/BindingContext.h"
#include "engine/lua/LuaRef.h"

namespace engine::lua {
namespace {

// Marks the tables the message handler makes, so that they are not taken for a script's own error value.
const char ERROR_TAG = 0;

// Slot 3 is compared with the address of ERROR_TAG, which no script table holds by accident. The
// index is made absolute first, since each raw read pushes a value and would shift a negative one.
void ReadError(lua_State* L, int idx, LuaCallResult& result) {
    idx = lua_absindex(L, idx);
    result.ok = false;
    if (lua_type(L, idx) == LUA_TTABLE && lua_rawgeti(L, idx, 3) == LUA_TLIGHTUSERDATA &&
        lua_touserdata(L, -1) == &ERROR_TAG) {
        lua_pop(L, 1);
        lua_rawgeti(L, idx, 1);
        if (const char* s = lua_tostring(L, -1)) result.error = s;
        lua_pop(L, 1);
        lua_rawgeti(L, idx, 2);
        if (const char* s = lua_tostring(L, -1)) result.traceback = s;
        lua_pop(L, 1);
        return;
    }
    // For a table without the tag, the test above left its slot 3 on the stack; for other types it
    // stopped before pushing.
    if (lua_type(L, idx) == LUA_TTABLE) lua_pop(L, 1);
    std::size_t len = 0;
    if (lua_type(L, idx) == LUA_TSTRING) {
        const char* s = lua_tolstring(L, idx, &len);
        result.error.assign(s, len);
    } else {
        result.error = std::string("(error object is a ") + luaL_typename(L, idx) + " value)";
    }
}

struct ProtectedFrame {
    void (*body)(lua_State*, void*);
    void* data;
};

int ProtectedTrampoline(lua_State* L) {
    auto* frame = static_cast<ProtectedFrame*>(lua_touserdata(L, 1));
    return Guard(L, [&] {
        frame->body(L, frame->data);
        return 0;
    });
}

} // namespace

void RaiseCurrentException(lua_State* L) {
    try {
        throw;
    } catch (const engine::LuaError& e) {
        lua_pushstring(L, e.what());
        BindingContext::From(L)->CarryTraceback(L, -1, e.traceback);
    } catch (const std::exception& e) {
        luaL_where(L, 1);
        lua_pushstring(L, e.what());
        lua_concat(L, 2);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        luaL_where(L, 1);
        lua_pushfstring(L, "C++ exception of type %s", type ? TypeName(*type).c_str() : "unknown");
        lua_concat(L, 2);
    }
    lua_error(L);
    __builtin_unreachable();
}

int MessageHandler(lua_State* L) {
    const char* message;
    int type = lua_type(L, 1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) message = lua_tostring(L, 1);
    else if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) message = lua_tostring(L, -1);
    else message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    // A message that came back through C++ keeps the traceback of where it was first raised.
    std::string carried;
    const bool hasCarried = type == LUA_TSTRING && BindingContext::From(L)->TakeCarriedTraceback(L, 1, carried);
    lua_createtable(L, 3, 0);
    lua_pushstring(L, message);
    lua_rawseti(L, -2, 1);
    if (hasCarried) lua_pushlstring(L, carried.data(), carried.size());
    else luaL_traceback(L, L, nullptr, 1);
    lua_rawseti(L, -2, 2);
    lua_pushlightuserdata(L, const_cast<char*>(&ERROR_TAG));
    lua_rawseti(L, -2, 3);
    return 1;
}

// With 5 values on the stack and nargs 2, the function is at 3: the handler is inserted there and
// the function moves up to 4.
LuaCallResult ProtectedCall(lua_State* L, int nargs) {
    const int handler = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &MessageHandler);
    lua_insert(L, handler);
    return ProtectedCallWithHandler(L, handler, nargs);
}

LuaCallResult ProtectedCallWithHandler(lua_State* L, int handler, int nargs) {
    return FinishProtectedCall(L, handler, lua_pcall(L, nargs, LUA_MULTRET, handler));
}

// On success the results fill handler + 1 up to the top; on failure the top is the error value.
// Either way the handler slot goes too.
LuaCallResult FinishProtectedCall(lua_State* L, int handler, int status) {
    LuaCallResult result;
    if (status == LUA_OK) {
        result.ok = true;
        const int n = lua_gettop(L) - handler;
        if (n > 0) {
            result.values.reserve(n);
            for (int i = 1; i <= n; ++i) result.values.emplace_back(L, handler + i);
        }
    } else {
        ReadError(L, -1, result);
    }
    lua_settop(L, handler - 1);
    return result;
}

// Runs without a message handler, so the error stays a bare value and no traceback is made. The
// frame can live on the C++ stack because lua_pcall returns before it goes out of scope.
bool RunProtectedRaw(lua_State* L, void (*body)(lua_State*, void*), void* data, std::string* error) {
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 4)) {
        if (error) *error = "Lua stack overflow";
        return false;
    }
    ProtectedFrame frame{body, data};
    lua_pushcfunction(L, &ProtectedTrampoline);
    lua_pushlightuserdata(L, &frame);
    const int status = lua_pcall(L, 1, 0, 0);
    if (status != LUA_OK && error) {
        const char* s = lua_tostring(L, -1);
        *error = s ? s : "(error object is not a string)";
    }
    lua_settop(L, top);
    return status == LUA_OK;
}

} // namespace engine::lua
