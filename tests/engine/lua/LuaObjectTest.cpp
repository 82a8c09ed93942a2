// Engine objects, assets and plain shared objects as userdata.
#include "LuaTestTypes.h"

namespace luatest {
namespace {

TEST_F(LuaTest, TheSameObjectGivesTheSameUserdata) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("a", w));
    // A raw pointer and a Ref lead to one userdata, so scripts can compare objects by identity and
    // use them as table keys.
    ASSERT_TRUE(state.SetGlobal("b", engine::Ref<Widget>(w)));
    Run("assert(rawequal(a, b))");
    // Once Lua has dropped its userdata, the object gets a fresh one that still works.
    Run("a, b = nil, nil");
    // Setting the globals to nil merely drops the references. The collection is what clears the
    // old userdata, so the next push cannot find it again.
    state.FullCollect();
    ASSERT_TRUE(state.SetGlobal("c", w));
    Run("assert(c.name == 'w' and not c:IsNull())");
}

TEST_F(LuaTest, TheMostDerivedRegisteredClassDecidesTheMetatable) {
    auto gadget = std::make_unique<Gadget>("g");
    auto secret = std::make_unique<SecretGadget>("s");
    auto plain = std::make_unique<engine::Object>("o");
    // The gadgets are passed through base pointers, so the pointer's own type says too little and
    // the object's real class has to decide. SecretGadget has no registration of its own and is
    // therefore shown under the name Game.Gadget.
    ASSERT_TRUE(state.SetGlobal("g", static_cast<Widget*>(gadget.get())));
    ASSERT_TRUE(state.SetGlobal("s", static_cast<engine::Object*>(secret.get())));
    ASSERT_TRUE(state.SetGlobal("o", plain.get()));
    Run(R"(
        assert(g:Label() == "gadget:g")
        assert(s:Label() == "gadget:s", "an unregistered class shows as its nearest registered base")
        assert(tostring(s) == "Game.Gadget: s")
        assert(o:IsNull() == false and o.Label == nil and o:Describe() == "object o")
    )");
}

TEST_F(LuaTest, DestroyedObjectsReadAsNullAndRaiseOnAccess) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // The event is fetched while the widget is alive, so the later Add through keep tests a member
    // obtained before the destruction.
    Run("keep = w.onHit assert(w:IsNull() == false)");
    // This ends the widget for the engine, but its memory still belongs to the pool, so the
    // pointer may be pushed again below.
    engine::Object::DestroyImmediate(w);
    Run(R"(
        assert(w:IsNull() == true)
        local ok, err = pcall(function() return w.hp end)
        assert(not ok and err:find("attempt to access 'hp' of a destroyed Game.Widget"), err)
        ok, err = pcall(function() w:Heal(1) end)
        assert(not ok and err:find("destroyed"), err)
        ok, err = pcall(function() w.hp = 3 end)
        assert(not ok and err:find("destroyed"), err)
        ok, err = pcall(function() keep:Add(print) end)
        assert(not ok and err:find("has been destroyed"), err)
        assert(Probe.Pick(w) == "widget", "a destroyed object passes as none")
    )");
    // A destroyed object pushed anew arrives as plain nil, whereas the userdata the script already
    // held stays non-nil and answers through IsNull.
    ASSERT_TRUE(state.SetGlobal("again", w));
    Run("assert(again == nil)");

    // Really gone from memory: the handle inside the userdata still reads as none.
    Widget* gone = MakeWidget("gone");
    ASSERT_TRUE(state.SetGlobal("gone", gone));
    Widget::Pool().clear();
    Run("assert(gone:IsNull()) assert(not pcall(function() return gone.name end))");
}

TEST_F(LuaTest, ExceptionsInBoundFunctionsBecomeLuaErrors) {
    ASSERT_TRUE(state.SetGlobal("w", MakeWidget("w")));
    // C++ exceptions from a static function and from a method, and the use of a dead handle inside
    // a bound call, all surface as Lua errors that pcall can catch. pcall takes a bare function,
    // so w is passed by hand as the receiver of Fail.
    Run(R"(
        local ok, err = pcall(Probe.Throw, "boom")
        assert(not ok and err:find("boom"), err)
        ok, err = pcall(w.Fail, w)
        assert(not ok and err:find("widget failed on purpose"), err)
        ok, err = pcall(function() w:Reach() end)
        assert(not ok and err:find("reached through a destroyed handle"), err)
    )");
    // With no pcall in the script, the error ends the chunk and comes back in the result; no C++
    // exception leaves DoString.
    engine::LuaCallResult r = state.DoString("Probe.Throw('unprotected')", "test");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("unprotected"), std::string::npos);
}

TEST_F(LuaTest, AssetsStayAliveWhileScriptsHoldThem) {
    auto picture = std::make_shared<Picture>(64);
    std::weak_ptr<Picture> watch = picture;
    ASSERT_TRUE(state.SetGlobal("pic", picture));
    ASSERT_TRUE(state.SetGlobal("same", picture.get()));
    // From here on the userdata is the sole owner. The raw pointer pushed before must have found
    // that same userdata instead of making a second one.
    picture.reset();
    Run("assert(pic.width == 64 and rawequal(pic, same))");
    EXPECT_FALSE(watch.expired());
    std::shared_ptr<Picture> back = state.GetGlobal<std::shared_ptr<Picture>>("pic").value_or(nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 64);
    // This C++ owner has to go first, or the picture would outlive the collection. The script then
    // clears both names, since either one keeps the shared userdata alive.
    back.reset();
    Run("pic, same = nil, nil");
    state.FullCollect();
    EXPECT_TRUE(watch.expired());
}

TEST_F(LuaTest, PlainObjectsAreSharedWithCpp) {
    auto counter = std::make_shared<Counter>(1);
    ASSERT_TRUE(state.SetGlobal("c", counter));
    ASSERT_TRUE(state.SetGlobal("d", counter));
    // Ownership is shared in both directions: a counter made in C++ goes from 1 to 2 through the
    // script, and one made by the script is fetched back. made is a local, so it is copied to the
    // global made2, where GetGlobal can reach it.
    Run(R"(
        c:Increment()
        assert(rawequal(c, d) and d.value == 2)
        local made = Counter(5)
        made:Increment()
        assert(made.value == 6)
        made2 = made
    )");
    EXPECT_EQ(counter->value, 2);
    auto made = state.GetGlobal<std::shared_ptr<Counter>>("made2").value_or(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->value, 6);
}

TEST_F(LuaTest, BoundCallsWorkInsideCoroutines) {
    Widget* w = MakeWidget("w");
    ASSERT_TRUE(state.SetGlobal("w", w));
    // Bound calls in here run on the coroutine's own Lua thread. Heal gives 11, which survives the
    // yield and becomes 12 after the resume.
    Run(R"(
        local co = coroutine.wrap(function()
            local hp = w:Heal(1)
            coroutine.yield(hp)
            w.onHit:Add(function(d) fromCoroutine = d end)
            return Game.Widget.Add(hp, 1), w
        end)
        assert(co() == 11)
        local sum, same = co()
        assert(sum == 12 and rawequal(same, w))
    )");
    // The coroutine has finished by now, so the handler it added must not depend on that thread
    // still being there.
    w->Hit(3);
    EXPECT_EQ(state.GetGlobal<int>("fromCoroutine").value_or(0), 3);
}

TEST_F(LuaTest, EngineObjectsAreMadeByTheirFactory) {
    Run(R"(
        local w = Game.Widget("built")
        assert(w.name == "built" and Game.Widget.created == 1)
    )");
    // The factory leaves the new widget in the pool, so C++ owns it and the script merely refers
    // to it.
    ASSERT_EQ(Widget::Pool().size(), 1u);
    EXPECT_EQ(Widget::Pool().front()->name, "built");
}

} // namespace
} // namespace luatest
