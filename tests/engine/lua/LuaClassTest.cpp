// Class tables, overloads, out parameters, properties and methods.
#include "LuaTestTypes.h"

namespace luatest {
namespace {

TEST_F(LuaTest, OverloadsAreChosenByCountThenType) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // Each row is a call and the name its overload answers. 1 and 1.5 are told apart by number
    // subtype, and '1' stays a string although Lua could convert it. The colon call passes Probe
    // itself first, yet it still counts as one argument and not as the pair that answers "two".
    const std::pair<const char*, const char*> cases[] = {
        {"Probe.Pick()", "none"},           {"Probe.Pick(1)", "int"},
        {"Probe.Pick(1.5)", "real"},        {"Probe.Pick('1')", "string"},
        {"Probe.Pick(w)", "widget"},        {"Probe.Pick(Vec2())", "vec2"},
        {"Probe.Pick({})", "table"},        {"Probe.Pick(print)", "function"},
        {"Probe.Pick(1, 2)", "two"},        {"Probe:Pick(1)", "int"},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(Eval<std::string>(code), expected) << code;

    // Two different refusals: when the count fits but the types do not, the message lists the
    // types; when no overload takes that many arguments, it gives the count.
    EXPECT_NE(Fail("Probe.Pick(true)").find("no overload of 'Pick' fits the arguments (boolean)"), std::string::npos);
    EXPECT_NE(Fail("Probe.Pick(1, 2, 3)").find("no overload of 'Pick' takes 3 arguments"), std::string::npos);
}

TEST_F(LuaTest, OutParametersComeBackAsExtraResults) {
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    // The return value comes first and the out parameter after it. The out value is there even
    // when the call answers false (bonus is 0, not nil), and select('#') proves that Split gives
    // exactly two results.
    Run(R"(
        local ok, bonus = w:TryGetBonus(3)
        assert(ok == true and bonus == 30)
        ok, bonus = w:TryGetBonus(0)
        assert(ok == false and bonus == 0)
        local half, note = w:Split(9)
        assert(half == 4 and note == "split 9")
        assert(select('#', w:Split(1)) == 2)
    )");
}

TEST_F(LuaTest, ClassTablesCopiedWithPairsKeepWorking) {
    // The chunk reads this 7 through pairs, which must therefore list the static's current value.
    // Make then raises the C++ static to 8, while the plain table t keeps the 7 it copied. From
    // the assignment to Game.Widget on, scripts find that plain table under the class name.
    Widget::created = 7;
    Run(R"(
        local t = {}
        for k, v in pairs(Game.Widget) do
            assert(type(k) == "string" and k:sub(1, 2) ~= "__", "machinery must stay hidden: " .. tostring(k))
            t[k] = v
        end
        assert(t.Add(2, 3) == 5)
        assert(t.Kind.Large == 2 and t.MAX_HP == 100)
        assert(t.created == 7 and t.motto == "ready", "static properties are listed with their values")
        assert(t.OnAnyHit ~= nil)
        local w = t.Make("copy")
        assert(w.name == "copy")
        Game.Widget = t
        assert(Game.Widget.Add(1, 1) == 2)
    )");
    EXPECT_EQ(Widget::created, 8);
}

TEST_F(LuaTest, StaticFunctionsDropTheirClassTableWhenCalledWithColon) {
    // The colon form puts the class table in front of 2 and 3, and the binding drops it, so both
    // forms add the same two numbers.
    EXPECT_EQ(Eval<int>("Game.Widget:Add(2, 3)"), 5);
    EXPECT_EQ(Eval<int>("Game.Widget.Add(2, 3)"), 5);
    // Here the receiver is an ordinary table that merely holds the function. It is not dropped,
    // lands where the first number belongs and fails the type check.
    std::string error = Fail("local t = {Add = Game.Widget.Add} return t:Add(2, 3)");
    EXPECT_NE(error.find("calling 'Add' on bad self (number expected, got table)"), std::string::npos) << error;
}

TEST_F(LuaTest, StaticStateIsReadAndWrittenThroughTheClassTable) {
    Widget::created = 3;
    // Assigning to created and motto goes through to the C++ statics. A name the class does not
    // know, such as custom, is stored in the table itself, which rawget shows because it bypasses
    // metamethods.
    Run(R"(
        assert(Game.Widget.created == 3)
        Game.Widget.created = 9
        Game.Widget.motto = "go"
        assert(Mood.Angry == 1 and Game.Widget.Kind.Small == 1)
        Game.Widget.custom = 5
        assert(rawget(Game.Widget, "custom") == 5)
        assert(tostring(Game.Widget) == "class Game.Widget")
    )");
    EXPECT_EQ(Widget::created, 9);
    EXPECT_EQ(Widget::motto, "go");
}

TEST_F(LuaTest, PropertiesAndFieldsOfObjects) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // health and hp are two names for one value, while doubled is worked out from it: 10 gives 20.
    // Writing 4 and healing 3 leaves 7, which C++ then reads from hp. Reading an unknown member
    // answers nil, but assigning to one raises, as checked further down.
    Run(R"(
        assert(w.hp == 10 and w.health == 10 and w.doubled == 20)
        w.health = 4
        assert(w.hp == 4 and w:Heal(3) == 7)
        w.kind = Game.Widget.Kind.Large
        assert(w.unknownMember == nil)
    )");
    EXPECT_EQ(w->hp, 7);
    EXPECT_EQ(w->kind, Widget::Kind::Large);
    EXPECT_NE(Fail("w.doubled = 1").find("'doubled' of Game.Widget is read-only"), std::string::npos);
    EXPECT_NE(Fail("w.name = 'x'").find("read-only"), std::string::npos);
    EXPECT_NE(Fail("w.nothing = 1").find("Game.Widget has no member 'nothing' to set"), std::string::npos);
}

TEST_F(LuaTest, MethodsRejectAWrongReceiver) {
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    // Called with a dot, the method takes 5 as its receiver. The receiver's type is checked before
    // anything else, so the message speaks of argument 1 and not of a missing amount.
    EXPECT_NE(Fail("w.Heal(5)").find("bad argument #1 to 'Heal' (Game.Widget expected, got number)"),
              std::string::npos);
    EXPECT_NE(Fail("w.Heal(Vec2(), 1)").find("Game.Widget expected, got Vec2"), std::string::npos);
    // A method taken off its object keeps its class check: a Counter is userdata too, but of
    // another class.
    EXPECT_NE(Fail("local h = w.Heal; h(Counter(1), 1)").find("Game.Widget expected, got Counter"), std::string::npos);
}

TEST_F(LuaTest, DerivedClassesInheritMethodsAndExtensions) {
    auto gadget = std::make_unique<Gadget>("g");
    // The gadget is handed over as a Widget pointer, so Label is found only if the push looks at
    // the object's real class. The plain widget must not gain Label in return.
    ASSERT_TRUE(state.SetGlobal("g", static_cast<Widget*>(gadget.get())));
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    Run(R"(
        assert(g:Label() == "gadget:g" and g:Heal(1) == 11 and g.health == 11)
        assert(g:Describe() == "object g" and w:Describe() == "object w")
        assert(w.Label == nil)
        assert(Probe.Pick(g) == "widget")
    )");
}

TEST_F(LuaTest, TheSameListRegistersIntoSeveralInterpreters) {
    engine::LuaState other;
    RegisterAll(other);
    RegisterAll(other); // registering again keeps everything working
    Widget* w = MakeWidget("shared");
    ASSERT_TRUE(state.SetGlobal("w", w));
    ASSERT_TRUE(other.SetGlobal("w", w));
    // Both interpreters refer to one C++ widget, so healing it by 1 here turns 10 into the 11 that
    // the other interpreter reads.
    EXPECT_TRUE(other.DoString("w:Heal(1) return Game.Widget.Add(1, 2)").ok);
    EXPECT_TRUE(state.DoString("assert(w.hp == 11)").ok);
    // A handle of one interpreter pushed into another reads as nil there.
    engine::LuaTable table = state.NewTable();
    // The call still reports success; it is the value that turns into nil.
    ASSERT_TRUE(other.SetGlobal("foreign", table));
    EXPECT_TRUE(other.DoString("assert(foreign == nil)").ok);
}

} // namespace
} // namespace luatest

namespace luatest {
namespace {

struct Separators {
    static void Bind(engine::lua::ClassBuilder<Separators>& c) {
        c.Constant("PARTS", std::vector<std::string>{"#$#", "|||"});
    }
};

TEST(LuaConstantTest, AListValuedConstantRegistersWithoutDisturbingTheOthers) {
    engine::Log::SetConsoleEcho(false);
    engine::LuaState state;
    engine::lua::ClassList classes;
    classes.Add<Separators>("Separators");
    ASSERT_TRUE(classes.RegisterInto(state));
    // Lists count from zero in scripts: PARTS[1] is the second entry, and the Count of 2 joined in
    // front of it gives "2|||".
    auto r = state.DoString("return Separators.PARTS.Count .. Separators.PARTS[1]", "constants");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Get<std::string>(0), "2|||");
}

} // namespace
} // namespace luatest
