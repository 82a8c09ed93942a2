// Events: handlers added and removed from scripts, and what closing the interpreter does to them.
#include "LuaTestTypes.h"
#include "tests/support/LogCapture.h"

namespace luatest {
namespace {

TEST_F(LuaTest, RemoveTakesOffTheSameFunctionThatWasAdded) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // Remove goes by function identity. The function written inside the last Remove call is a new
    // one that was never added, so the answer is false and g stays.
    Run(R"(
        log = {}
        f = function(d) log[#log + 1] = "f" .. d end
        g = function(d) log[#log + 1] = "g" .. d end
        w.onHit:Add(f)
        w.onHit:Add(g)
        assert(w.onHit:Remove(f) == true)
        assert(w.onHit:Remove(function() end) == false)
    )");
    EXPECT_EQ(w->onHit.Count(), 1u);
    // f is gone by now, so one hit must leave the single entry "g2".
    w->Hit(2);
    Run(R"(assert(#log == 1 and log[1] == "g2"))");
}

TEST_F(LuaTest, EventsAcceptOperatorForms) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // The count goes 1, 2, 1: the sum adds f and yields something that may be assigned back to the
    // event, the "+" call adds f again, and the "-" call takes off one of the two entries rather
    // than both. One hit therefore raises n to 1.
    Run(R"(
        n = 0
        local f = function() n = n + 1 end
        w.onHit = w.onHit + f
        w.onHit("+", f)
        w.onHit("-", f)
    )");
    EXPECT_EQ(w->onHit.Count(), 1u);
    w->Hit(1);
    EXPECT_EQ(state.GetGlobal<int>("n").value_or(-1), 1);
    EXPECT_NE(Fail("w.onHit = print").find("changes only through Add and Remove"), std::string::npos);
}

TEST_F(LuaTest, StaticEventsWorkThroughCopiesOfTheClassTable) {
    Widget* w = MakeWidget("hero");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // The copied entry and onAny both stand for the C++ event itself, not for a snapshot of its
    // handlers, so a handler added through the copy hears the next hit on any widget.
    Run(R"(
        local t = {}
        for k, v in pairs(Game.Widget) do t[k] = v end
        t.onAny = Game.Widget.OnAnyHit
        t.onAny:Add(function(name) hitName = name end)
    )");
    w->Hit(1);
    EXPECT_EQ(state.GetGlobal<std::string>("hitName").value_or(""), "hero");
}

TEST_F(LuaTest, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    test_support::LogCapture capture;
    Run(R"(
        w.onHit:Add(function() error("handler broke") end)
        w.onHit:Add(function() second = true end)
    )");
    // The script error must not escape from Hit: it is caught around the one handler, logged once,
    // and the next handler still gets its turn.
    w->Hit(1);
    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler broke"), std::string::npos);
    EXPECT_TRUE(state.GetGlobal<bool>("second").value_or(false));
}

TEST_F(LuaTest, ClosingTheInterpreterRemovesItsHandlers) {
    Widget* w = MakeWidget("w");
    auto other = std::make_unique<engine::LuaState>();
    RegisterAll(*other);
    ASSERT_TRUE(state.SetGlobal("w", w));
    ASSERT_TRUE(other->SetGlobal("w", w));
    Run("w.onHit:Add(function() end) Game.Widget.OnAnyHit:Add(function() end)");
    ASSERT_TRUE(other->DoString("w.onHit:Add(function() hits = (hits or 0) + 1 end)").ok);
    EXPECT_EQ(w->onHit.Count(), 2u);
    // Closing has to find the handlers on the object's event as well as on the static one. The
    // other interpreter's handler on the same widget stays, so the count drops from 2 to 1.
    state.Close();
    EXPECT_EQ(w->onHit.Count(), 1u) << "only the closed interpreter's handler goes";
    EXPECT_TRUE(Widget::OnAnyHit.Empty());
    w->Hit(1);
    EXPECT_EQ(other->GetGlobal<int>("hits").value_or(0), 1);
    // Destroying an interpreter without closing it first takes its handlers off too; the hit that
    // follows then finds an empty event.
    other.reset();
    EXPECT_TRUE(w->onHit.Empty());
    w->Hit(1);
}

TEST_F(LuaTest, HandlersOfAClosedInterpreterThatCouldNotBeRemovedDoNothing) {
    // The event is copied while it holds a script handler, so the copy is not known to the interpreter.
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    Run("w.onHit:Add(function() error('must not run') end)");
    engine::Event<int> copy = w->onHit;
    state.Close();
    // The copied entry still leads to a script function whose interpreter is closed. Invoking it
    // has to return without running that function, and the entry stays in the list.
    copy.Invoke(1);
    EXPECT_EQ(copy.Count(), 1u);
}

// A class whose static event lives in a shared state object (one run's state) rather than in a static.
struct RunBoard {
    struct State {
        engine::Event<int> onScore;
    };
    static inline std::shared_ptr<State> state;
    static void Bind(ClassBuilder<RunBoard>& c) { c.StaticEvent("OnScore", state, &State::onScore); }
};

TEST(LuaOwnedStaticEventTest, LivesAsLongAsItsOwnerAndNoLonger) {
    engine::Log::SetConsoleEcho(false);
    // Bind passes this pointer on, so the state has to exist before the class is bound.
    RunBoard::state = std::make_shared<RunBoard::State>();
    engine::lua::ClassList classes;
    classes.Add<RunBoard>("Game.RunBoard");
    engine::LuaState first, second;
    ASSERT_TRUE(classes.RegisterInto(first));
    ASSERT_TRUE(classes.RegisterInto(second));
    ASSERT_TRUE(first.DoString("Game.RunBoard.OnScore:Add(function(n) total = (total or 0) + n end)").ok);
    ASSERT_TRUE(second.DoString("Game.RunBoard.OnScore:Add(function(n) end)").ok);
    // Valid only until the state is reset below; nothing may use this reference after that.
    engine::Event<int>& event = RunBoard::state->onScore;
    event.Invoke(4);
    EXPECT_EQ(first.GetGlobal<int>("total").value_or(0), 4);
    second.Close();
    EXPECT_EQ(event.Count(), 1u) << "closing an interpreter takes its handlers off the living owner's event";

    std::weak_ptr<RunBoard::State> gone = RunBoard::state;
    RunBoard::state.reset();
    // The registered class and both interpreters must hold no owning pointer to the state, or it
    // would outlive this reset.
    ASSERT_TRUE(gone.expired());
    // The class table is still there, so the script reaches Add and gets an ordinary Lua error
    // naming the event. The first interpreter's earlier handler went with the state, which is why
    // its close has nothing left to detach from.
    engine::LuaCallResult r = first.DoString("Game.RunBoard.OnScore:Add(function() end)");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("the owner of event 'OnScore' has been destroyed"), std::string::npos) << r.error;
    first.Close(); // must not touch the event that went with its owner
}

} // namespace
} // namespace luatest
