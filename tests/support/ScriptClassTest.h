#pragma once
// For the engine modules' script tests: an interpreter holding one module's class list, chunks that must
// succeed or fail, and the walk with pairs over every class table the list registered.
// Header-only, so that only the test programs that use it link the binding layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/lua/BindingContext.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"

namespace scripttest {

class ScriptClassTest {
public:
    // Registers the classes that add puts in a list.
    explicit ScriptClassTest(const std::function<void(engine::lua::ClassList&)>& add) {
        add(classes);
        std::string error;
        registered = classes.RegisterInto(lua, &error);
        EXPECT_TRUE(registered) << error;
    }

    // Runs a chunk that must succeed.
    engine::LuaCallResult Exec(const std::string& code) const {
        engine::LuaCallResult r = lua.DoString(code);
        EXPECT_TRUE(r.ok) << r.error << "\n" << r.traceback;
        return r;
    }
    // Runs a chunk that must fail; answers the error message.
    std::string ExecFails(const std::string& code) const {
        engine::LuaCallResult r = lua.DoString(code);
        EXPECT_FALSE(r.ok) << "the chunk should have failed:\n" << code;
        return r.error;
    }
    template <class T>
    T Eval(const std::string& expression) const {
        engine::LuaCallResult r = Exec("return " + expression);
        std::optional<T> v = r.Get<T>();
        EXPECT_TRUE(v.has_value()) << expression;
        return v.value_or(T());
    }

    // The global names of the class tables in the interpreter (hidden classes have none).
    std::vector<std::string> ClassNames() const {
        std::vector<std::string> names;
        for (const auto& cls : lua.Bindings()->Classes())
            if (cls->global && !cls->name.empty()) names.push_back(cls->name);
        return names;
    }

    // Walks each class table with pairs: every key a string, no machinery ("__...") shown, and each value
    // readable again through the table.
    void ExpectEveryClassWalkable() const {
        std::vector<std::string> names = ClassNames();
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names) {
            EXPECT_TRUE(Walk(name)) << name;
        }
    }

    engine::lua::ClassList classes;
    engine::LuaState lua;
    bool registered = false;

private:
    bool Walk(const std::string& name) const {
        engine::LuaCallResult load = lua.Load(R"(
            local name = ...
            local t = _G
            for part in name:gmatch("[^.]+") do t = t[part] end
            assert(type(t) == "table", name .. " is not a table")
            for k, v in pairs(t) do
                assert(type(k) == "string", name .. ": a key that is not a string")
                assert(k:sub(1, 2) ~= "__", name .. ": machinery shown: " .. k)
                assert(t[k] ~= nil, name .. "." .. k .. " does not read back")
            end
        )");
        if (!load.ok) {
            ADD_FAILURE() << load.error;
            return false;
        }
        engine::LuaFunction walk(load.First());
        engine::LuaCallResult r = walk.Call(name);
        if (!r.ok) ADD_FAILURE() << r.error;
        return r.ok;
    }
};

} // namespace scripttest
