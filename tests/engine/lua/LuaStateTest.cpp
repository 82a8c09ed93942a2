// The interpreter wrapper: chunks, results and errors, module loaders, environments, handles and closing.
#include "LuaTestTypes.h"

namespace luatest {
namespace {

TEST_F(LuaTest, ChunksAnswerAllTheirResults) {
    engine::LuaCallResult r = state.DoString("return 1, 'two', nil, {3}", "results");
    ASSERT_TRUE(r.ok);
    // The nil in the middle keeps its slot, so four values arrive and the table sits at index 3.
    ASSERT_EQ(r.values.size(), 4u);
    EXPECT_EQ(r.Get<int>(0).value_or(0), 1);
    EXPECT_EQ(r.Get<std::string>(1).value_or(""), "two");
    EXPECT_TRUE(r.values[2].IsNil());
    EXPECT_EQ(r.values[3].Type(), LUA_TTABLE);
    EXPECT_EQ(r.Get<int>(1), std::nullopt) << "a value of another kind does not convert";
    // A chunk that returns nothing still answers a nil from First(), so a caller need not check
    // for an empty result list.
    EXPECT_TRUE(state.DoString("local x = 1").First().IsNil());
}

TEST_F(LuaTest, FailuresCarryMessageAndTraceback) {
    engine::LuaCallResult syntax = state.DoString("return +", "broken");
    EXPECT_FALSE(syntax.ok);
    // The second argument of DoString names the chunk, and that name leads the position in
    // messages.
    EXPECT_NE(syntax.error.find("broken:1:"), std::string::npos) << syntax.error;

    engine::LuaCallResult runtime = state.DoString("local function inner() error('deep') end\ninner()", "deep.lua");
    EXPECT_FALSE(runtime.ok);
    EXPECT_NE(runtime.error.find("deep.lua:1: deep"), std::string::npos) << runtime.error;
    EXPECT_NE(runtime.traceback.find("stack traceback"), std::string::npos);
    EXPECT_NE(runtime.traceback.find("inner"), std::string::npos) << runtime.traceback;

    // An error value need not be a string: a plain table is replaced by a fixed text naming its
    // type, while a table with __tostring gives the text which that function returns.
    EXPECT_EQ(state.DoString("error({code = 1})").error, "(error object is a table value)");
    EXPECT_EQ(state.DoString("error(setmetatable({}, {__tostring = function() return 'custom' end}))").error,
              "custom");
}

TEST_F(LuaTest, RequireAsksTheModuleLoaders) {
    std::vector<std::string> asked;
    state.AddModuleLoader([&](const std::string& name) -> std::optional<engine::LuaChunk> {
        // Noting the names asked for lets the count below show when require did not come to the
        // loaders.
        asked.push_back(name);
        // The call to error sits on the third line of this source and the second member names the
        // chunk, which together give the position ui/menu.lua.txt:3 expected below.
        if (name == "ui.menu")
            return engine::LuaChunk{"local M = {}\nfunction M.Open()\n  error('menu broke')\nend\nreturn M",
                                    "ui/menu.lua.txt"};
        return std::nullopt;
    });
    state.AddModuleLoader([](const std::string& name) -> std::optional<engine::LuaChunk> {
        // The chunk hands back the arguments it was given. The module name becomes the value of
        // the module, and the path comes back as the second result of require.
        if (name == "second") return engine::LuaChunk{"return ...", "second.lua"};
        // A C++ exception leaves the loader here, and its text has to reach the script as an
        // ordinary Lua error.
        if (name == "bad") throw std::runtime_error("disk on fire");
        return std::nullopt;
    });
    engine::LuaCallResult r = state.DoString("local m = require('ui.menu') m.Open()", "main");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("ui/menu.lua.txt:3: menu broke"), std::string::npos) << r.error;
    EXPECT_NE(r.traceback.find("ui/menu.lua.txt:3"), std::string::npos) << r.traceback;

    // The chunk above failed in m.Open(), after require had already stored the module, so both
    // calls here find it and the count stays at 1.
    Run("assert(require('ui.menu') == require('ui.menu'))");
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "ui.menu"), 1) << "package.loaded keeps a module";
    Run("local name, path = require('second') assert(name == 'second' and path == 'second.lua')");
    EXPECT_NE(Fail("require('missing.module')").find("no module loader answered 'missing.module'"), std::string::npos);
    EXPECT_NE(Fail("require('bad')").find("disk on fire"), std::string::npos);
}

TEST_F(LuaTest, AChunkRunInAnEnvironmentWritesItsGlobalsThere) {
    engine::LuaTable env = state.NewTable();
    // With __index set to _G, a name missing from env is read from the globals. Assignments ignore
    // __index, so writes stay in env. C++ attaches this metatable by calling Lua's own
    // setmetatable through a handle.
    Run("envMeta = {__index = _G}");
    ASSERT_TRUE(state.DoString("local env = ... ", "x").ok);
    engine::LuaFunction setmeta = *state.GetGlobal<engine::LuaFunction>("setmetatable");
    ASSERT_TRUE(setmeta.Call(env, *state.GetGlobal<engine::LuaTable>("envMeta")).ok);

    engine::LuaCallResult r = state.DoString("counter = 5 return tostring ~= nil, ...", "class.lua", env);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.Get<bool>().value_or(false)) << "reads fall back to the globals";
    EXPECT_EQ(env.Get<int>("counter").value_or(0), 5);
    EXPECT_FALSE(state.GetGlobal<int>("counter").has_value());
}

TEST_F(LuaTest, HandlesOnAClosedInterpreterAreHarmless) {
    Run("function twice(x) return x * 2 end config = {speed = 3}");
    engine::LuaFunction twice = *state.GetGlobal<engine::LuaFunction>("twice");
    engine::LuaTable config = *state.GetGlobal<engine::LuaTable>("config");
    engine::LuaTable globals = state.Globals();
    EXPECT_EQ(twice.Invoke<int>(4), 8);
    EXPECT_EQ(config.Get<int>("speed").value_or(0), 3);
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // The script function becomes a std::function inside the widget. The widget belongs to the
    // static pool, so the delegate outlasts the interpreter closed below.
    Run("w.transform = twice");
    engine::LuaFunction copy = twice;

    state.Close();
    // A second Close must do nothing; TearDown calls it once more after the test.
    state.Close();
    EXPECT_FALSE(state.IsOpen());
    EXPECT_FALSE(twice.IsValid());
    engine::LuaCallResult r = twice.Call(1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the Lua interpreter is closed");
    // Invoke returns a plain int, so failure shows only as the default 0, where the same call gave
    // 8 before closing.
    EXPECT_EQ(twice.Invoke<int>(4), 0);
    EXPECT_FALSE(config.Get<int>("speed").has_value());
    EXPECT_FALSE(config.Set("speed", 1));
    EXPECT_EQ(w->transform(3), 0) << "a delegate into a closed interpreter answers its default";
    EXPECT_FALSE(state.DoString("return 1").ok);
    EXPECT_FALSE(state.Globals().IsValid());
    // Copying, releasing and overwriting a handle must work without an interpreter too, since
    // handles can outlive it.
    engine::LuaFunction copyAfter = copy;
    copy.Release();
    config = engine::LuaTable();
    // The remaining handles and delegates are released after the interpreter is gone (checked by the sanitizers).
}

TEST_F(LuaTest, GarbageCollectionStepsAndFullCollections) {
    Run("junk = {} for i = 1, 20000 do junk[i] = {i} end");
    // Measured while the 20000 small tables are still reachable through junk. The limit of half
    // this size leaves room for what the interpreter and the bound classes keep.
    const std::size_t full = state.MemoryBytes();
    Run("junk = nil");
    for (int i = 0; i < 5; ++i) state.Tick();
    // The full collection makes the result independent of how far the five ticks got.
    state.FullCollect();
    EXPECT_LT(state.MemoryBytes(), full / 2);
}

TEST_F(LuaTest, TablesAreReadAndWrittenFromCpp) {
    engine::LuaTable t = state.NewTable();
    EXPECT_TRUE(t.Set("name", std::string("ann")));
    EXPECT_TRUE(t.Set(1, Vec2(1, 2)));
    EXPECT_TRUE(state.SetGlobal("t", t));
    Run("assert(t.name == 'ann' and t[1].y == 2) t.extra = true");
    EXPECT_TRUE(t.Get<bool>("extra").value_or(false));
    EXPECT_EQ(t.Get<Vec2>(1).value_or(Vec2()), Vec2(1, 2));
    EXPECT_FALSE(t.Get<int>("missing").has_value());
    // Only the entry at index 1 counts; name and extra are string keys, which a Lua length
    // ignores.
    EXPECT_EQ(t.Length(), 1u);
    EXPECT_TRUE(t.Get<engine::LuaRef>("missing").has_value()) << "a handle reads nil as a value";
}

} // namespace
} // namespace luatest
