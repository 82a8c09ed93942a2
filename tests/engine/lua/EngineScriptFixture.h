/*
 * Gives script tests an interpreter holding the engine's classes, a runtime stepped by hand in
 * frames of 1/60 s, and a copy of the messages logged since setup. Scripts run through the chunk
 * checks, Frames moves the clock on, and Errors joins the error and exception texts, so a test can
 * require silence or look for one message.
 */
#pragma once
// A runtime on the simulated clock and an interpreter with the engine's classes, for short scripts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineClasses.h"
#include "tests/engine/lua/ChunkChecks.h"

namespace luatest {

class EngineScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        m_listener = engine::Log::AddListener([this](const engine::LogMessage& m) { logs.push_back(m); });
        engine::lua::ClassList classes;
        engine::AddEngineClasses(classes);
        ASSERT_TRUE(classes.RegisterInto(lua));
    }
    void TearDown() override {
        // The interpreter closes while the listener is still in place, so what the close logs
        // still reaches logs. The listener captures this and has to go before the fixture does.
        lua.Close();
        engine::Log::RemoveListener(m_listener);
    }

    engine::LuaCallResult Run(const std::string& code) { return RunChunk(lua, code); }
    std::string Fail(const std::string& code) { return FailChunk(lua, code); }
    template <class T>
    T Eval(const std::string& expression) {
        return EvalChunk<T>(lua, expression);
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
