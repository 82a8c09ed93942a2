#pragma once
// Handles from C++ on values that live in an interpreter: any value (LuaRef), a function (LuaFunction) and a
// table (LuaTable), plus the outcome of a protected call (LuaCallResult). They are one family: a function call
// answers values, tables answer functions. Each handle keeps a registry reference and the interpreter's lifetime
// token; once the interpreter is closed every operation is a harmless no-op that reports failure, and releasing
// the handle does not touch the closed interpreter. Handles belong to the interpreter's thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/LuaLife.h"

namespace engine {

class LuaRef;
class LuaFunction;
class LuaTable;
struct LuaCallResult;

// A Lua error raised to C++ code that asked for a value (a delegate, LuaFunction::Invoke).
struct LuaError : std::runtime_error {
    LuaError(const std::string& message, std::string trace)
        : std::runtime_error(message), traceback(std::move(trace)) {}
    std::string traceback;
};

namespace lua::detail {
template <class T>
std::optional<T> RefAs(const LuaRef& ref);
template <class... A>
LuaCallResult CallFunction(const LuaFunction& fn, const A&... args);
template <class R, class... A>
R InvokeFunction(const LuaFunction& fn, const A&... args);
template <class T, class K>
std::optional<T> TableGet(const LuaTable& table, const K& key);
template <class K, class V>
bool TableSet(const LuaTable& table, const K& key, const V& value);
} // namespace lua::detail

class LuaRef {
public:
    LuaRef() = default;
    // References the value at index idx of L (the stack is unchanged).
    LuaRef(lua_State* L, int idx);
    LuaRef(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(const LuaRef& other);
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    // Pops the value on top of L into a new handle.
    static LuaRef Pop(lua_State* L);

    // Set, and its interpreter still open.
    bool IsValid() const { return m_life && m_life->alive && m_ref != NO_REF; }
    // The Lua type (LUA_TNIL, LUA_TFUNCTION, ...); LUA_TNONE when not valid.
    int Type() const;
    bool IsNil() const;
    // Pushes the value onto L (a thread of the same interpreter); pushes nil when not valid.
    void Push(lua_State* L) const;
    // Drops the reference now; skips the registry when the interpreter is closed.
    void Release();
    // The same Lua value (raw equality) in the same interpreter.
    bool RawEquals(const LuaRef& other) const;

    // The interpreter's main thread, or null when not valid.
    lua_State* State() const { return IsValid() ? m_life->L : nullptr; }
    const std::shared_ptr<LuaLife>& Life() const { return m_life; }
    // The registry reference, for code that talks to the Lua C API itself (meaningful while valid).
    int Reference() const { return m_ref; }

    // The value converted to T, nothing when it does not convert (checked in protected mode).
    template <class T>
    std::optional<T> As() const {
        return lua::detail::RefAs<T>(*this);
    }

protected:
    static constexpr int NO_REF = -2; // LUA_NOREF
    std::shared_ptr<LuaLife> m_life;
    int m_ref = NO_REF;
};

struct LuaCallResult {
    bool ok = false;
    std::string error;     // the message (the error's text, or a description of a non-text error value)
    std::string traceback; // the stack where the error was raised; empty for load errors
    std::vector<LuaRef> values;

    explicit operator bool() const { return ok; }
    // The first result, or an empty handle (reads as nil) when there is none.
    LuaRef First() const { return values.empty() ? LuaRef() : values.front(); }
    // A result converted to T; nothing when absent or of another kind.
    template <class T>
    std::optional<T> Get(std::size_t index = 0) const {
        if (index >= values.size()) return std::nullopt;
        return values[index].template As<T>();
    }
    static LuaCallResult Failure(std::string message) {
        LuaCallResult r;
        r.error = std::move(message);
        return r;
    }
};

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    // Empty unless the value at idx is a function.
    LuaFunction(lua_State* L, int idx);
    explicit LuaFunction(const LuaRef& ref);

    // Calls the function in protected mode with the given arguments; all its results are kept.
    template <class... A>
    LuaCallResult Call(const A&... args) const {
        return lua::detail::CallFunction(*this, args...);
    }
    // Calls and converts the first result to R; throws LuaError when the call fails or the result does not
    // convert. A closed interpreter answers R's default value without calling anything.
    template <class R = void, class... A>
    R Invoke(const A&... args) const {
        return lua::detail::InvokeFunction<R>(*this, args...);
    }
};

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    // Empty unless the value at idx is a table.
    LuaTable(lua_State* L, int idx);
    explicit LuaTable(const LuaRef& ref);

    // Reads t[key] (metamethods included), converted to T; nothing when absent or of another kind.
    template <class T, class K>
    std::optional<T> Get(const K& key) const {
        return lua::detail::TableGet<T>(*this, key);
    }
    // Writes t[key] = value (metamethods included); false when the write failed or the handle is not valid.
    template <class K, class V>
    bool Set(const K& key, const V& value) const {
        return lua::detail::TableSet(*this, key, value);
    }
    // The raw length (#t without metamethods); 0 when not valid.
    std::size_t Length() const;
};

} // namespace engine

#include "engine/lua/Stack.h"
