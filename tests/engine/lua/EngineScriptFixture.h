#pragma once
// A runtime on the simulated clock and an interpreter with the engine's classes, for short scripts.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineClasses.h"

namespace luatest {

// The value types the scene tests cross with, for as long as the math module lists none of its own.
inline void AddMathStandIns(engine::LuaState& lua) {
    using engine::lua::ClassBuilder;
    if (lua.Bindings()->Find<engine::Vector3>()) return;
    engine::lua::ClassList l;
    l.Add<engine::Vector2>("Vector2", [](ClassBuilder<engine::Vector2>& c) {
        c.ValueType();
        c.Constructor<float, float>();
        c.Field("x", &engine::Vector2::x);
        c.Field("y", &engine::Vector2::y);
    });
    l.Add<engine::Vector3>("Vector3", [](ClassBuilder<engine::Vector3>& c) {
        c.ValueType();
        c.Constructor<>();
        c.Constructor<float, float, float>();
        c.Field("x", &engine::Vector3::x);
        c.Field("y", &engine::Vector3::y);
        c.Field("z", &engine::Vector3::z);
        c.Meta("__add", [](const engine::Vector3& a, const engine::Vector3& b) { return a + b; });
        c.Meta("__eq", [](const engine::Vector3& a, const engine::Vector3& b) { return a == b; });
    });
    l.Add<engine::Quaternion>("Quaternion", [](ClassBuilder<engine::Quaternion>& c) {
        c.ValueType();
        c.Static("Euler", [](float x, float y, float z) { return engine::Quaternion::Euler(x, y, z); });
        c.Property("eulerAngles", &engine::Quaternion::EulerAngles);
    });
    l.Add<engine::Rect>("Rect", [](ClassBuilder<engine::Rect>& c) { c.ValueType(); });
    ASSERT_TRUE(l.RegisterInto(lua));
}

class EngineScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        m_listener = engine::Log::AddListener([this](const engine::LogMessage& m) { logs.push_back(m); });
        engine::lua::ClassList classes;
        engine::AddEngineClasses(classes);
        ASSERT_TRUE(classes.RegisterInto(lua));
        AddMathStandIns(lua);
    }
    void TearDown() override {
        lua.Close();
        engine::Log::RemoveListener(m_listener);
    }

    engine::LuaCallResult Run(const std::string& code) {
        engine::LuaCallResult r = lua.DoString(code, "test");
        EXPECT_TRUE(r.ok) << code << "\n" << r.error << "\n" << r.traceback;
        return r;
    }
    std::string Fail(const std::string& code) {
        engine::LuaCallResult r = lua.DoString(code, "test");
        EXPECT_FALSE(r.ok) << code;
        return r.error;
    }
    template <class T>
    T Eval(const std::string& expression) {
        engine::LuaCallResult r = Run("return " + expression);
        std::optional<T> v = r.Get<T>();
        EXPECT_TRUE(v.has_value()) << expression;
        return v ? *v : T{};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }
    // The errors logged so far, joined.
    std::string Errors() const {
        std::string all;
        for (const auto& m : logs)
            if (m.type == engine::LogType::Error || m.type == engine::LogType::Exception) all += m.text + "\n";
        return all;
    }

    std::vector<engine::LogMessage> logs;
    engine::Runtime runtime;
    engine::LuaState lua;

private:
    int m_listener = 0;
};

} // namespace luatest
