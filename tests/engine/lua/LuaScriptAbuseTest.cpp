// What a hostile or careless script can do to the binding layer: call the collection hook by hand, make C++
// throw something that is not a std::exception, close the interpreter from inside itself, and let errors cross
// C++ many times. None of it may crash, leak or lose the error.
#include "LuaTestTypes.h"

namespace luatest {
namespace {

TEST_F(LuaTest, ClassMetatablesAreHiddenFromScripts) {
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    Run(R"(
        assert(getmetatable(w) == false)
        assert(getmetatable(Vec2(1, 2)) == false)
        assert(getmetatable(Counter(1)) == false)
        assert(getmetatable(w.onHit) == false)
    )");
}

// Reached through the debug library, the hook refuses to run: the objects stay whole, also while one of their
// own methods is running and while an event living inside a copy is still held.
TEST_F(LuaTest, TheCollectionHookCannotBeCalledByHand) {
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    Run(R"(
        local function gcOf(v) return debug.getmetatable(v).__gc end
        local c = Counter(5)
        local n = c:During(function()
            local ok, err = pcall(gcOf(c), c)
            assert(not ok and err:find("collector"), err)
        end)
        assert(n == 7 and c.value == 7)

        local s = Signal()
        local ev = s.onFire
        assert(not pcall(gcOf(s), s))
        local heard = 0
        ev:Add(function(v) heard = heard + v end)
        s:Fire(3)
        assert(heard == 3 and s.fired == 1)

        local v = Vec2(3, 4)
        assert(not pcall(gcOf(v), v))
        assert(v:Length() == 5)
        assert(not pcall(gcOf(w), w))
        assert(w.name == "w")
        assert(not pcall(gcOf(ev), ev))
        ev:Add(print)
    )");
    // The real collector still releases what scripts dropped.
    auto counter = std::make_shared<Counter>(1);
    std::weak_ptr<Counter> watch = counter;
    ASSERT_TRUE(state.SetGlobal("shared", counter));
    counter.reset();
    Run("shared = nil");
    state.FullCollect();
    EXPECT_TRUE(watch.expired());
}

// The member tables behind the hooks are reachable through the debug library. A number there that names no
// accessor reads as nothing and refuses a set; one that names another class's accessor still checks its receiver.
TEST_F(LuaTest, TamperedMemberTablesNeverReachAWrongObject) {
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    Run(R"(
        local v = Vec2(3, 4)
        local mt = debug.getmetatable(v)
        local _, members = debug.getupvalue(mt.__index, 1)
        local _, setters = debug.getupvalue(mt.__newindex, 1)
        local xGetter, xSetter = members.x, setters.x
        assert(math.type(xGetter) == "integer" and math.type(xSetter) == "integer")
        for _, bogus in ipairs({0, -1, 1e9, math.maxinteger, 2.5}) do
            members.x, setters.x = bogus, bogus
            assert(v.x == nil)
            assert(not pcall(function() v.x = 9 end))
        end
        members.x, setters.x = xGetter, xSetter
        assert(v.x == 3 and v.y == 4)
        v.x = 5
        assert(v.x == 5)

        local _, widgetMembers = debug.getupvalue(debug.getmetatable(w).__index, 1)
        widgetMembers.name = xGetter
        local ok, err = pcall(function() return w.name end)
        assert(not ok and err:find("Vec2 expected"), err)
    )");
}

TEST_F(LuaTest, EveryCppExceptionBecomesALuaErrorWithAMessage) {
    Run(R"(
        local ok, err = pcall(Probe.ThrowInt, 42)
        assert(not ok and type(err) == "string" and err:find("C%+%+ exception"), tostring(err))

        local co = coroutine.create(function() Probe.ThrowInt(7) end)
        local resumed, cerr = coroutine.resume(co)
        assert(not resumed and type(cerr) == "string" and cerr:find("C%+%+ exception"), tostring(cerr))
        assert(coroutine.status(co) == "dead")

        -- Lua errors still pass through untouched, and coroutines keep working afterwards.
        local co2 = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
        assert(co2(1) == 2 and co2(5) == 10)
        ok, err = pcall(Probe.Call, function() error({code = 3}) end)
        assert(not ok)
    )");
    engine::LuaCallResult r = state.DoString("Probe.ThrowInt(1)", "test");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("C++ exception"), std::string::npos) << r.error;
}

TEST_F(LuaTest, ClosingFromInsideItsOwnCallIsRefused) {
    ASSERT_TRUE(state.SetGlobal("closeNow", std::function<void()>([this] { state.Close(); })));
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    std::string error = Fail("closeNow()");
    EXPECT_NE(error.find("cannot close"), std::string::npos) << error;
    EXPECT_TRUE(state.IsOpen());

    // From a handler that C++ runs, and from inside a coroutine.
    Run("w.onHit:Add(function() closeNow() end)");
    w->Hit(1);
    EXPECT_TRUE(state.IsOpen());
    Run(R"(
        local co = coroutine.create(function() closeNow() end)
        local ok, err = coroutine.resume(co)
        assert(not ok and err:find("cannot close"), err)
    )");
    EXPECT_TRUE(state.IsOpen());
    Run("assert(w.name == 'w')");
    state.Close();
    EXPECT_FALSE(state.IsOpen());
    EXPECT_TRUE(w->onHit.Empty());
}

TEST_F(LuaTest, AFinalizerCannotAddAHandlerWhileTheInterpreterCloses) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    Run(R"(
        local keep = w
        setmetatable({}, {__gc = function() keep.onHit:Add(function() end) end})
        setmetatable({}, {__gc = function() Game.Widget.OnAnyHit:Add(function() end) end})
    )");
    state.Close();
    EXPECT_TRUE(w->onHit.Empty());
    EXPECT_TRUE(Widget::OnAnyHit.Empty());
}

// An error raised deep in a chain of Lua -> C++ -> Lua calls arrives with its own message (no position added at
// each crossing) and the traceback of where it was raised.
TEST_F(LuaTest, AnErrorCrossingCppManyTimesKeepsItsMessageAndTraceback) {
    Run(R"(
        function deep(n)
            if n == 0 then error("bottom") end
            Probe.Call(function() deep(n - 1) end)
        end
        function shallow() deep(3) end
    )");
    const char* depths[] = {"deep(0)", "deep(1)", "deep(3)", "deep(60)"};
    for (const char* call : depths) {
        engine::LuaCallResult r = state.DoString(call, "outer");
        ASSERT_FALSE(r.ok) << call;
        EXPECT_EQ(r.error, "test:3: bottom") << call;
        EXPECT_NE(r.traceback.find("test:3: in "), std::string::npos) << call << "\n" << r.traceback;
    }
    // The same seen from a script's pcall.
    Run(R"(
        local ok, err = pcall(deep, 10)
        assert(not ok and err == "test:3: bottom", err)
        ok, err = pcall(shallow)
        assert(err == "test:3: bottom", err)
    )");
}

TEST_F(LuaTest, ChunksRunOnlyFromSourceAndInTheirOwnInterpreter) {
    engine::LuaState other;
    engine::LuaTable foreign = other.NewTable();
    engine::LuaCallResult r = state.DoString("x = 1", "env", foreign);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("another interpreter"), std::string::npos) << r.error;
    EXPECT_FALSE(state.Load("return 1", "env", foreign).ok);

    // A precompiled chunk is refused, however it arrives.
    engine::LuaCallResult dumped = Run("return string.dump(function() return 42 end)");
    std::optional<std::string> bytes = dumped.Get<std::string>();
    ASSERT_TRUE(bytes.has_value());
    r = state.DoString(*bytes, "binary");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("binary"), std::string::npos) << r.error;
    EXPECT_FALSE(state.Load(*bytes, "binary").ok);
    state.AddModuleLoader([&](const std::string& name) -> std::optional<engine::LuaChunk> {
        if (name != "dumped") return std::nullopt;
        return engine::LuaChunk{*bytes, "dumped.lua"};
    });
    std::string error = Fail("require('dumped')");
    EXPECT_NE(error.find("binary"), std::string::npos) << error;
    Run(R"(
        local bytes = string.dump(function() return 42 end)
        for _, mode in ipairs({"b", "bt"}) do
            local f, err = load(bytes, "dumped", mode)
            assert(f == nil and err:find("binary"), tostring(err))
        end
        assert(load(bytes) == nil)
        assert(load("return 1 + 1")() == 2)
        assert(load("return x", "with env", "bt", {x = 3})() == 3)
        local parts = {"return ", "7"}
        assert(load(function() return table.remove(parts, 1) end)() == 7)
    )");
}

// Temporaries that hold much C++ memory in small userdata are collected as they pile up: the collector is told
// what each holds. Without that, 3000 blobs of 64 KiB would all be alive before the first cycle ends.
TEST_F(LuaTest, TheCollectorSeesTheMemoryThatUserdataHold) {
    Blob::live = Blob::peak = 0;
    Run("for i = 1, 3000 do local b = Blob() end");
    EXPECT_LT(Blob::peak, 300);
    state.FullCollect();
    EXPECT_EQ(Blob::live, 0);
    // A script that stops the collector keeps it stopped.
    Blob::peak = 0;
    Run("collectgarbage('stop') for i = 1, 100 do local b = Blob() end");
    EXPECT_EQ(Blob::live, 100);
    Run("collectgarbage('restart')");
}

} // namespace
} // namespace luatest
