#pragma once
// A Lua interpreter with the engine's classes registered, for tests that drive engine objects from scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/setup/EngineClasses.h"

namespace test_support {

class EngineScript {
public:
    EngineScript() {
        engine::AddEngineClasses(m_classes);
        m_registered = m_classes.RegisterInto(state, &m_error);
    }

    // Registration went through (it reports its error otherwise).
    ::testing::AssertionResult Registered() const {
        if (m_registered) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << m_error;
    }

    // Runs a chunk; a failure carries the Lua error and its traceback.
    ::testing::AssertionResult Run(const std::string& code) const {
        engine::LuaCallResult r = state.DoString(code, "test");
        if (r.ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << r.error << "\n" << r.traceback;
    }

    // Whether a global (a dotted path such as "Physics2D.Raycast") names something.
    bool Has(const std::string& path) const {
        engine::LuaCallResult r = state.DoString("local v = _G for k in string.gmatch('" + path +
                                                     "', '[^.]+') do if type(v) ~= 'table' then return false end "
                                                     "v = v[k] end return v ~= nil",
                                                 "has");
        return r.ok && !r.values.empty() && r.values.front().As<bool>().value_or(false);
    }
    // The math value types are registered by the math module; script tests that build vectors wait for them.
    bool HasMathTypes() const { return Has("Vector2") && Has("Vector3"); }

    // Every name is a global table that `pairs` walks, each entry reading back as listed; answers the names that
    // fail, with the reason.
    ::testing::AssertionResult Walkable(const std::vector<std::string>& names) const {
        std::string failures;
        for (const std::string& name : names) {
            engine::LuaCallResult r = state.DoString(
                "local t = " + name +
                    " if type(t) ~= 'table' then error('not a table: ' .. type(t)) end "
                    "local n = 0 for k, v in pairs(t) do n = n + 1 "
                    "if rawequal(t[k], nil) ~= rawequal(v, nil) then error('entry ' .. tostring(k)) end end return n",
                name);
            if (!r.ok) failures += name + ": " + r.error + "\n";
        }
        if (failures.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << failures;
    }

    // The global names a destroyed object: it reads as null and using `member` raises an error naming the class.
    ::testing::AssertionResult RaisesOnceDestroyed(const std::string& global, const std::string& className,
                                                   const std::string& member) const {
        return Run("local o = " + global + " assert(o:IsNull(), 'IsNull') "
                   "local ok, err = pcall(function() return o." + member + " end) "
                   "assert(not ok and err:find(\"'" + member + "' of a destroyed " + className + "\", 1, true), err)");
    }

    engine::LuaState state;

private:
    engine::lua::ClassList m_classes;
    bool m_registered = false;
    std::string m_error;
};

} // namespace test_support
