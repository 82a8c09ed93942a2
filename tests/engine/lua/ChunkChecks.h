#pragma once
// The checks the script fixtures run chunks through: Run must succeed, Fail must fail (and answers the message),
// Eval answers the value of an expression.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/lua/Lua.h"

namespace luatest {

inline engine::LuaCallResult RunChunk(engine::LuaState& state, const std::string& code) {
    engine::LuaCallResult r = state.DoString(code, "test");
    EXPECT_TRUE(r.ok) << code << "\n" << r.error << "\n" << r.traceback;
    return r;
}

inline std::string FailChunk(engine::LuaState& state, const std::string& code) {
    engine::LuaCallResult r = state.DoString(code, "test");
    EXPECT_FALSE(r.ok) << code;
    return r.error;
}

template <class T> T EvalChunk(engine::LuaState& state, const std::string& expression) {
    engine::LuaCallResult r = RunChunk(state, "return " + expression);
    std::optional<T> v = r.Get<T>();
    EXPECT_TRUE(v.has_value()) << expression;
    return v ? *v : T{};
}

} // namespace luatest
