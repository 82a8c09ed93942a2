// The tween facade from Lua scripts: shortcuts as methods of the animated objects, callbacks taking Lua
// functions, kills by id and by target, sequences, on the simulated frame clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/setup/EngineClasses.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Joins a Runtime, a Lua interpreter and one object named box. A test runs a script, steps frames
// with Seconds, then compares the C++ side with what the script noted. Members are initialised in
// declaration order, so rt exists before box is created, and lua is destroyed before rt.
class TweenScriptTest : public ::testing::Test {
protected:
    // Registers the UI types and engine classes before any script runs, since the scripts call
    // methods on these objects. A failed ASSERT here leaves SetUp early, and googletest then skips
    // the test body.
    void SetUp() override {
        Log::SetConsoleEcho(false);
        RegisterUiTypes();
        // The listener captures this, so TearDown has to remove it before the fixture goes away.
        // Warnings and plain messages are left out of errors and do not affect the tests that
        // count it.
        m_listener = Log::AddListener([this](const LogMessage& m) {
            if (m.type == LogType::Error || m.type == LogType::Exception) errors.push_back(m.text);
        });
        lua::ClassList classes;
        AddEngineClasses(classes);
        ASSERT_TRUE(classes.RegisterInto(lua));
        ASSERT_TRUE(lua.SetGlobal("box", box->transform()));
        // note appends at #log + 1, so the table keeps the order in which callbacks ran. Both
        // names are globals, which lets later chunks and Notes() reach them.
        Run("log = {} function note(s) log[#log + 1] = s end");
    }
    void TearDown() override { Log::RemoveListener(m_listener); }

    // A failed ASSERT returns from Run alone; the calling test carries on with its next line, and
    // the failure text holds the Lua error.
    void Run(const std::string& code) {
        auto result = lua.DoString(code);
        ASSERT_TRUE(result.ok) << result.error;
    }
    // Puts "return " in front, so the argument must be an expression, not a statement. A result
    // that does not convert to T reads as T{}, for example false or 0. Side effects of the
    // expression take place, which the kill test uses.
    template <class T>
    T Get(const std::string& expression) {
        auto result = lua.DoString("return " + expression);
        EXPECT_TRUE(result.ok) << result.error;
        return result.template Get<T>().value_or(T{});
    }
    Lines Notes() { return lua.GetGlobal<Lines>("log").value_or(Lines{}); }
    // Turns seconds into whole frames of 1/60 s. Adding 0.5 before the cast rounds to the nearest
    // count, so a product just under a whole number does not lose a frame: 0.25 s gives 15.5, cut
    // to 15 frames.
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) rt.Step(1.0f / 60);
    }
    float X() const { return box->transform()->localPosition().x; }

    Runtime rt;
    SceneObject* box = SceneObject::Create("box");
    LuaState lua;
    std::vector<std::string> errors;

private:
    int m_listener = 0;
};

TEST_F(TweenScriptTest, AMoveRunsForOneSecondAndCallsTheScriptOnComplete) {
    // tween is a global because the OnComplete function looks it up when it is called, by which
    // time the whole chain has been assigned.
    Run(R"(
        tween = box:DoLocalMoveX(10, 1):SetEase(Ease.Linear)
            :OnStart(function() note("start") end)
            :OnComplete(function() note("complete " .. tostring(tween:IsActive())) end)
    )");
    Seconds(0.5f);
    // 30 of 60 frames with a linear ease: half of 0 to 10.
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    EXPECT_EQ(Notes(), (Lines{"start"}));
    EXPECT_TRUE(Get<bool>("tween:IsPlaying()"));
    EXPECT_NEAR(Get<double>("tween:ElapsedPercentage()"), 0.5, 1e-3);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    // "complete true" shows that the tween is still active while OnComplete runs; the automatic
    // kill comes afterwards.
    EXPECT_EQ(Notes(), (Lines{"start", "complete true"}));
    EXPECT_FALSE(Get<bool>("tween:IsActive()")) << "killed after completing";

    // The tween is awaitable: its completion operation is done (script routines yield it).
    auto tween = lua.GetGlobal<std::shared_ptr<Tween>>("tween");
    // The first test is for a global that converts to a tween handle, the second for a handle that
    // is not null. The shared pointer keeps the object usable although the tween has been killed.
    ASSERT_TRUE(tween && *tween);
    EXPECT_TRUE((*tween)->WaitForCompletion()->IsDone());
}

TEST_F(TweenScriptTest, SettingsChainAndReadBack) {
    Run(R"(
        tween = Tweens.DoScale(box, 2, 1):SetDelay(0.5):SetLoops(3, LoopType.Yoyo):SetEase(Ease.OutBack)
            :SetId("pulse"):SetAutoKill(false)
    )");
    EXPECT_DOUBLE_EQ(Get<double>("tween.delay"), 0.5);
    EXPECT_EQ(Get<int>("tween.loops"), 3);
    EXPECT_EQ(Get<int>("tween.loopType"), static_cast<int>(LoopType::Yoyo));
    EXPECT_EQ(Get<int>("tween.ease"), static_cast<int>(Ease::OutBack));
    EXPECT_FALSE(Get<bool>("tween.autoKill"));
    EXPECT_TRUE(Get<bool>("tween.target == box"));
    // Three loops of one second give 3; the delay of 0.5 is not part of it. Passing false asks for
    // a single loop.
    EXPECT_DOUBLE_EQ(Get<double>("tween:Duration()"), 3.0);
    EXPECT_DOUBLE_EQ(Get<double>("tween:Duration(false)"), 1.0);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 1.0f) << "still in its delay";
    // A tween waiting in its delay already counts as tweening and can be found by its id.
    EXPECT_TRUE(Get<bool>("Tweens.IsTweening('pulse')"));
}

TEST_F(TweenScriptTest, KillsByIdAndByTarget) {
    SceneObject* other = SceneObject::Create("other");
    ASSERT_TRUE(lua.SetGlobal("other", other->transform()));
    Run(R"(
        a = box:DoLocalMoveX(10, 1):SetId("a"):OnKill(function() note("a killed") end)
        b = box:DoLocalMoveY(10, 1):SetId(7)
        c = other:DoLocalMoveX(10, 1):OnComplete(function() note("c complete") end)
        d = other:DoLocalMoveY(10, 1)
    )");
    // 15 frames start the four moves and leave them well short of their one second, so the kills
    // below meet running tweens.
    Seconds(0.25f);
    struct Case {
        const char* call;
        int reached;
        Lines log;
    };
    // The rows run in order on the same four tweens, so their order matters: the second Kill('a')
    // reaches 0 because the first took it, and log is the total so far, not what one row added.
    // Kill(other, true) reaches c and d, but d has no callback and adds no note.
    const Case cases[] = {
        {"Tweens.Kill('a')", 1, {"a killed"}},
        {"Tweens.Kill('a')", 0, {"a killed"}},
        {"Tweens.Kill('7')", 0, {"a killed"}}, // a text id never matches a number id
        {"Tweens.Kill(7)", 1, {"a killed"}},
        {"Tweens.Kill(other, true)", 2, {"a killed", "c complete"}},
        {"Tweens.Kill(other)", 0, {"a killed", "c complete"}},
    };
    for (const Case& c : cases) {
        // Evaluating the expression performs the kill, so it must happen before the notes are
        // compared.
        EXPECT_EQ(Get<int>(c.call), c.reached) << c.call;
        EXPECT_EQ(Notes(), c.log) << c.call;
    }
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 10.0f) << "killed with completion: at the end";
    // Taken after the kills, as the place where box was stopped; 30 more frames must not change
    // it.
    const float x = X();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), x) << "a killed tween no longer moves its target";
    EXPECT_FALSE(Get<bool>("a:IsActive() or b:IsActive() or c:IsActive() or d:IsActive()"));
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenScriptTest, ASequencePlaysItsItemsAndCallbacksInOrder) {
    // The timeline: the x move fills 0 to 0.5, "moved" sits at 0.5, the interval pushes the end to
    // 0.75, and the scale with its joined y move fills 0.75 to 1.25. InsertCallback names an
    // absolute time, so "early" at 0.1 runs before "moved" although it is added later.
    Run(R"(
        local s = Sequence():SetDelay(0):SetId("seq") -- settings chain on a sequence and answer it
        s:Append(box:DoLocalMoveX(4, 0.5):SetEase(Ease.Linear))
        s:AppendCallback(function() note("moved") end)
        s:AppendInterval(0.25)
        s:Append(box:DoScale(3, 0.5))
        s:Join(box:DoLocalMoveY(2, 0.5))
        s:InsertCallback(0.1, function() note("early") end)
        s:OnComplete(function() note("done") end)
        seq = s
        count = s:ItemCount()
    )");
    EXPECT_EQ(Get<int>("count"), 5) << "three tweens and two callbacks; an interval only moves the end";
    EXPECT_DOUBLE_EQ(Get<double>("seq:Duration()"), 1.25);
    Seconds(0.25f);
    // 0.25 s is half of the 0.5 s move to 4.
    EXPECT_NEAR(X(), 2.0f, 1e-3f);
    EXPECT_EQ(Notes(), (Lines{"early"}));
    // Now at 0.75 s: past the callback at 0.5, and just where the scale begins.
    Seconds(0.5f);
    EXPECT_EQ(Notes(), (Lines{"early", "moved"}));
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 1.0f) << "the scale waits out the interval";
    Seconds(0.5f);
    EXPECT_EQ(Notes(), (Lines{"early", "moved", "done"}));
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 3.0f);
    EXPECT_FLOAT_EQ(box->transform()->localPosition().y, 2.0f);
}

TEST_F(TweenScriptTest, UiShortcutsFadeAndMoveGraphicsAndGroups) {
    SceneObject* panel = SceneObject::Create("panel");
    auto* rect = panel->AddComponent<RectTransform>();
    auto* image = panel->AddComponent<Image>();
    auto* group = panel->AddComponent<CanvasGroup>();
    ASSERT_TRUE(lua.SetGlobal("rect", rect));
    ASSERT_TRUE(lua.SetGlobal("image", image));
    ASSERT_TRUE(lua.SetGlobal("group", group));
    // Two tweens fade the group at once, one made by the method and one by the Tweens function.
    // Both end at 0.5, so the result does not depend on which writes last.
    Run(R"(
        image:DoFade(0, 1):SetEase(Ease.Linear)
        group:DoFade(0.5, 1):SetEase(Ease.Linear)
        Tweens.DoFade(group, 0.5, 1)
        rect:DoAnchorPosX(100, 1):SetEase(Ease.Linear)
        rect:DoLocalMoveY(20, 1) -- a rect transform is a transform
    )");
    // The full second brings the tweens to their ends, so the default ease of the y move makes no
    // difference.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(rect->localPosition().y, 20.0f);
}

TEST_F(TweenScriptTest, AFailingScriptCallbackIsLoggedAndTheOthersGoOn) {
    // value starts as nil, hence "value or 0" in the getter. The last tween has a getter that
    // fails, so it has no start value to work from.
    Run(R"(
        box:DoLocalMoveX(1, 0.5):OnComplete(function() error("boom") end)
        box:DoLocalMoveY(1, 0.5):OnComplete(function() note("other complete") end)
        Tweens.To(function() return value or 0 end, function(v) value = v end, 8, 0.5):SetEase(Ease.Linear)
        Tweens.To(function() error("no getter") end, function(v) end, 1, 0.5)
    )");
    Seconds(0.5f);
    EXPECT_EQ(Notes(), (Lines{"other complete"}));
    EXPECT_DOUBLE_EQ(Get<double>("value"), 8.0);
    // Exactly two: the failing getter is reported once, not again on later frames. Its error comes
    // first because a start value is read before any move can complete. ASSERT protects the
    // indexing below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no getter"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("boom"), std::string::npos) << errors[1];
}

TEST_F(TweenScriptTest, CallbacksOfAClosedInterpreterDoNothing) {
    Run(R"(
        box:DoLocalMoveX(1, 0.5):OnUpdate(function() note("update") end):OnComplete(function() note("done") end)
        local s = Sequence()
        s:AppendInterval(0.25)
        s:AppendCallback(function() note("callback") end)
    )");
    // Closed before the first frame, so the tweens still hold Lua functions that can no longer be
    // called. The move itself needs no script and must still arrive at 1.
    lua.Close();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenScriptTest, AFinishedTweenLetsGoOfTheScriptCallbackThatHoldsIt) {
    // Builds a cycle through both languages: panel holds its tween, and the tween's callbacks
    // capture panel. Unless the finished tween drops its functions, the collector sees panel as
    // still in use. The three makers cover a shortcut, a generic To and a sequence. Lua marks a
    // table for finalisation when setmetatable is called, so __gc is already in the metatable.
    Run(R"(
        for _, make in ipairs({
            function() return box:DoLocalMoveX(1, 0.25) end,
            function() return Tweens.To(function() return 0 end, function(v) end, 1, 0.25) end,
            function() local s = Sequence() s:Append(box:DoScale(2, 0.25)) return s end,
        }) do
            local panel = setmetatable({}, {__gc = function() collected = (collected or 0) + 1 end})
            panel.tween = make():OnComplete(function() panel.done = true end)
            panel.tween:OnKill(function() note(tostring(panel.done)) end)
        end
    )");
    Seconds(0.5f);
    // The second pass can take what became garbage only when finalisers of the first one ran.
    lua.FullCollect();
    lua.FullCollect();
    // OnKill runs after OnComplete, so it already finds panel.done set.
    EXPECT_EQ(Notes(), (Lines{"true", "true", "true"}));
    EXPECT_EQ(Get<int>("collected or 0"), 3) << "each panel and its tween are garbage once the tween is done";
}

TEST_F(TweenScriptTest, EveryTweenTableIsWalkable) {
    // Walking a table with pairs goes through its iteration rather than a lookup by name, so a
    // table may answer Ease.Linear and still fail here.
    const char* names[] = {"Tweens", "Tween", "Sequence", "Ease", "LoopType", "RotateMode"};
    for (const char* name : names) {
        auto result = lua.DoString(std::string("local n = 0 for k, v in pairs(") + name + ") do n = n + 1 end return n");
        ASSERT_TRUE(result.ok) << name << ": " << result.error;
    }
    struct Row {
        const char* expression;
        int value;
    };
    // The expected numbers come from the C++ enums, so renumbering an enum does not call for new
    // values here.
    const Row rows[] = {
        {"Ease.Linear", static_cast<int>(Ease::Linear)},       {"Ease.InOutSine", static_cast<int>(Ease::InOutSine)},
        {"Ease.OutBack", static_cast<int>(Ease::OutBack)},     {"LoopType.Yoyo", static_cast<int>(LoopType::Yoyo)},
        {"RotateMode.FastBeyond360", static_cast<int>(RotateMode::FastBeyond360)},
    };
    for (const Row& r : rows) EXPECT_EQ(Get<int>(r.expression), r.value) << r.expression;
    // A lower bound, so adding shortcuts does not break the test.
    EXPECT_GT(Get<int>("(function() local n = 0 for k in pairs(Tweens) do n = n + 1 end return n end)()"), 30);
}

} // namespace
