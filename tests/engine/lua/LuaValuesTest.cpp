// Values crossing between C++ and Lua: scalars, strings, nil, value types, lists, maps and callables.
#include "LuaTestTypes.h"

namespace luatest {
namespace {

// One row of a table test: ok chooses how expected is compared, as the whole text on success or as
// a substring of the error on failure.
struct ArgCase {
    const char* code;
    const char* expected; // the value as tostring gives it, or a part of the error message
    bool ok;
};

TEST_F(LuaTest, NumbersAreCheckedAgainstTheParameterType) {
    // The rows separate three refusals. 2^31 is a Lua float with an exact integer value,
    // 2147483648, one above the int32 maximum, so it fails on range; 7.5 fails for having no
    // integer form; a table fails on type. Strings are converted to numbers first, so '7' passes
    // and '7.5' fails like 7.5. Flag takes no number, although 0 counts as true in Lua.
    const ArgCase cases[] = {
        {"Probe.Byte(255)", "255", true},
        {"Probe.Byte(256)", "bad argument #1 to 'Byte' (value 256 is out of range for uint8)", false},
        {"Probe.Byte(-1)", "value -1 is out of range for uint8", false},
        {"Probe.Unsigned(-1)", "out of range for uint32", false},
        {"Probe.Int(2^31)", "out of range for int32", false},
        {"Probe.Int(7.0)", "7", true},
        {"Probe.Int(7.5)", "bad argument #1 to 'Int' (number has no integer representation)", false},
        {"Probe.Int('seven')", "bad argument #1 to 'Int' (number expected, got string)", false},
        {"Probe.Int('7')", "7", true},
        {"Probe.Int('7.5')", "number has no integer representation", false},
        {"Probe.Int({})", "number expected, got table", false},
        {"Probe.Int()", "number expected, got no value", false},
        {"Probe.Int64(math.maxinteger)", "9223372036854775807", true},
        {"Probe.Real(1)", "1.0", true},
        {"Probe.Real(0.25)", "0.25", true},
        {"Probe.Flag(false)", "true", true},
        {"Probe.Flag(0)", "boolean expected, got number", false},
        {"Probe.Echo(12)", "12", true},
    };
    for (const auto& c : cases) {
        // Converting inside Lua keeps the integer or float kind visible: Int(7.0) prints "7" while
        // Real(1) prints "1.0".
        engine::LuaCallResult r = state.DoString(std::string("return tostring(") + c.code + ")", "test");
        // Stops at the first row with the wrong outcome, since the check below reads either the
        // value or the error depending on c.ok.
        ASSERT_EQ(r.ok, c.ok) << c.code << ": " << r.error;
        if (c.ok) EXPECT_EQ(r.Get<std::string>().value_or("?"), c.expected) << c.code;
        else EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.code << ": " << r.error;
    }
}

TEST_F(LuaTest, StringsAreBinarySafeBothWays) {
    // The explicit length keeps all four bytes; without it the string would end at the zero byte
    // and hold just "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(state.SetGlobal("blob", binary));
    EXPECT_EQ(Eval<int>("#blob"), 4);
    // The doubled backslash leaves the escape for Lua to read, giving x, a zero byte and y.
    EXPECT_EQ(Eval<int>("Probe.Size('x\\0y')"), 3);
    EXPECT_EQ(Eval<std::string>("Probe.Echo(blob)"), binary);
    EXPECT_EQ(state.GetGlobal<std::string>("blob").value_or(""), binary);
}

TEST_F(LuaTest, NoneCrossesAsNil) {
    // select('#') counts returned values, which tells an explicit nil from no result at all. Maybe
    // treats nil and a missing argument alike, giving -1, and turns 4 into 5.
    Run(R"(
        assert(Probe.NoWidget() == nil)
        assert(Probe.NoRef() == nil)
        assert(Probe.NoShared() == nil)
        assert(Probe.NoCallback() == nil)
        assert(select('#', Probe.Nothing()) == 1 and Probe.Nothing() == nil)
        assert(Probe.Maybe(nil) == -1 and Probe.Maybe() == -1 and Probe.Maybe(4) == 5)
    )");
}

TEST_F(LuaTest, ValueTypesCrossAsCopies) {
    Widget* w = MakeWidget("w");
    w->position = Vec2(1, 2);
    ASSERT_TRUE(state.SetGlobal("w", w));
    // Writing p.x alters the copy alone; assigning a whole Vec2 to w.position is what changes the
    // widget, and the earlier copy p keeps its 50.
    Run(R"(
        local p = w.position
        p.x = 50
        assert(w.position.x == 1, "changing a copy must not change the object")
        w.position = Vec2(3, 4)
        assert(p.x == 50)
    )");
    EXPECT_EQ(w->position, Vec2(3, 4));

    ASSERT_TRUE(state.SetGlobal("v", Vec2(6, 8)));
    // Both changes land in the value the global holds: (6, 8) scaled by 0.5 is (3, 4), then y
    // becomes 10.
    Run("v:Scale(0.5) v.y = 10");
    Vec2 back = state.GetGlobal<Vec2>("v").value_or(Vec2());
    EXPECT_EQ(back, Vec2(3, 10));
}

TEST_F(LuaTest, ValueTypesHaveOperators) {
    // The lua delimiter is needed because the script contains a parenthesis followed by a quote,
    // which would end a plain raw string. Scaling is tried with the number on either side.
    Run(R"lua(
        local a, b = Vec2(1, 2), Vec2(3, 4)
        assert(a + b == Vec2(4, 6))
        assert(b - a == Vec2(2, 2))
        assert(a * 2 == Vec2(2, 4) and 2 * a == Vec2(2, 4))
        assert(a ~= b)
        assert(tostring(b) == "(3, 4)")
        assert(Vec2(3, 4):Length() == 5)
        assert(Vec2.Dot(a, b) == 11)
        assert(Vec2().x == 0)
    )lua");
}

TEST_F(LuaTest, ListsAreProxiesCountedFromZero) {
    // Range(4) holds 0, 1, 4, 9. After the write and Add it is 0, 7, 4, 9, 100, and RemoveAt(0)
    // shifts 7 to the front, leaving a sum of 120.
    Run(R"(
        local l = Probe.Range(4)
        assert(l.Count == 4 and l.Length == 4 and #l == 4)
        assert(l[0] == 0 and l[3] == 9)
        l[1] = 7
        l:Add(100)
        assert(l[4] == 100 and l:IndexOf(7) == 1 and l:Contains(100))
        l:RemoveAt(0)
        assert(l[0] == 7)
        assert(Probe.Sum(l) == 7 + 4 + 9 + 100)
        l:Clear()
        assert(l.Count == 0)
        assert(Probe.Sum({1, 2, 3}) == 6)
    )");
    // Index 2 equals Count, so it is one past the end; a plain Lua table would give nil here.
    EXPECT_NE(Fail("local l = Probe.Range(2) return l[2]").find("index 2 is out of range (Count 2)"), std::string::npos);
    // The message counts elements as the Lua table does, from 1, unlike the list proxies.
    EXPECT_NE(Fail("return Probe.Sum({1, 'two'})").find("element 2: integer expected, got string"), std::string::npos);
}

TEST_F(LuaTest, SharedListsAndListFieldsAreLive) {
    Widget* w = MakeWidget("w");
    w->scores = {1, 2};
    ASSERT_TRUE(state.SetGlobal("w", w));
    // Nothing is assigned back to w.scores: Add and the index write go through s to the widget's
    // own vector, turning {1, 2} into {10, 2, 3}.
    Run(R"(
        local s = w.scores
        s:Add(3)
        s[0] = 10
        local shared = Probe.Shared()
        shared:Add("b")
        assert(Probe.Count(shared) == 2)
        assert(Probe.Count({"x", "y", "z"}) == 3)
    )");
    EXPECT_EQ(w->scores, (std::vector<int>{10, 2, 3}));
    Run("w.scores = {4, 5}");
    EXPECT_EQ(w->scores, (std::vector<int>{4, 5}));
}

TEST_F(LuaTest, MapsCrossAsTables) {
    // Unlike lists, the result is a real Lua table, and the empty string's length is kept as 0,
    // not dropped as nil.
    Run(R"(
        local m = Probe.Lengths({a = "xy", b = ""})
        assert(type(m) == "table" and m.a == 2 and m.b == 0)
    )");
}

TEST_F(LuaTest, DelegatesKeepTheLuaFunctionTheyWrap) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // seen and handler are globals so that they outlive this chunk; rawequal demands the very same
    // function back, not a wrapper around it.
    Run(R"(
        seen = nil
        handler = function(x) seen = x end
        w.onChanged = handler
        assert(rawequal(w.onChanged, handler))
        w.transform = function(x) return x * 3 end
    )");
    ASSERT_TRUE(w->onChanged);
    w->onChanged(42);
    EXPECT_EQ(state.GetGlobal<int>("seen").value_or(0), 42);
    EXPECT_EQ(w->transform(2), 6);

    // The replaced function fails when called from C++, where the Lua error arrives as a LuaError
    // exception with the traceback held apart from its message.
    Run("w.transform = function() error('no transform') end");
    try {
        w->transform(1);
        ADD_FAILURE() << "a failing Lua delegate must throw";
    } catch (const engine::LuaError& e) {
        EXPECT_NE(std::string(e.what()).find("no transform"), std::string::npos);
        EXPECT_NE(e.traceback.find("stack traceback"), std::string::npos);
    }
    // Assigning nil empties the delegate, so C++ can test it before calling.
    Run("w.onChanged = nil");
    EXPECT_FALSE(w->onChanged);
}

TEST_F(LuaTest, CallablesCrossBothWays) {
    // Twice feeds the first result back in: 1 becomes 2, then 3; with add10, 0 becomes 10, then
    // 20.
    Run(R"(
        assert(Probe.Twice(function(x) return x + 1 end, 1) == 3)
        local add10 = Probe.Adder(10)
        assert(type(add10) == "function" and add10(5) == 15)
        assert(Probe.Twice(add10, 0) == 20)
        local lo, hi = Probe.MinMax(5, 2)
        assert(lo == 2 and hi == 5)
    )");
    engine::LuaFunction f = state.GetGlobal<engine::LuaFunction>("assert").value_or(engine::LuaFunction());
    EXPECT_TRUE(f.IsValid());
    // Invoke passes a string and an int, and Lua's concatenation turns the 1 into text.
    EXPECT_EQ(state.DoString("return function(a, b) return a .. b end").First().As<engine::LuaFunction>()->Invoke<std::string>("x", 1),
              "x1");
}

} // namespace
} // namespace luatest
