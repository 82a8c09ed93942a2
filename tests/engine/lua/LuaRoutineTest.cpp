// Lua coroutines started on components and resumed by the frame loop on the simulated clock.
#include <map>
#include <string>

#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/lua/EngineScriptFixture.h"

using namespace engine;

namespace luatest {
namespace {

// A component with no behaviour of its own; it exists to own the routines that scripts start.
struct Host : Component {
    static void Bind(lua::ClassBuilder<Host>& c) { c.Base<Component>(); }
};

class LuaRoutineTest : public EngineScriptTest {
protected:
    void SetUp() override {
        // The base setup comes first: Host derives from Component, which has to be registered
        // already when this second list joins the interpreter.
        EngineScriptTest::SetUp();
        lua::ClassList test;
        test.Add<Host>("Test.Host");
        ASSERT_TRUE(test.RegisterInto(lua));
        // The object must exist before the next chunk, which looks it up by name and keeps it in
        // the global host. Scripts note frame numbers in the global log.
        host = SceneObject::Create("Host")->AddComponent<Host>();
        Run("host = SceneObject.Find('Host'):GetComponent(Test.Host); log = {}");
        // Serves the scene "Level" from memory, with one object named Door; nullopt tells the
        // manager that this source does not have the name.
        runtime.Scenes().AddSceneSource([](const std::string& name) -> std::optional<std::string> {
            if (name != "Level") return std::nullopt;
            return std::string(R"({"name":"Level","objects":[{"name":"Door"}]})");
        });
    }
    // The frame at which the script wrote `mark`, or -1.
    int FrameOf(const std::string& mark) { return Eval<int>("log['" + mark + "'] or -1"); }
    Host* host = nullptr;
};

TEST_F(LuaRoutineTest, WaitsResumeOnTheRightFrame) {
    struct Case {
        const char* name;
        const char* yield;    // what the coroutine yields at frame 0
        float timeScale;
        int frame;            // the frame it resumes at
    };
    const Case cases[] = {
        // First, while no time has accumulated: the first 0.02 s step falls in frame 2.
        {"fixed step", "coroutine.yield(WaitForFixedUpdate())", 1, 2},
        {"next frame", "coroutine.yield()", 1, 1},
        {"nil", "coroutine.yield(nil)", 1, 1},
        {"a plain value", "coroutine.yield(7)", 1, 1},
        {"scaled seconds", "coroutine.yield(WaitForSeconds(0.5))", 1, 30},
        {"scaled seconds at half speed", "coroutine.yield(WaitForSeconds(0.5))", 0.5f, 60},
        {"scaled seconds when time stands", "coroutine.yield(WaitForSeconds(0.5))", 0, -1},
        {"real seconds", "coroutine.yield(WaitForSecondsRealtime(0.5))", 1, 30},
        {"real seconds when time stands", "coroutine.yield(WaitForSecondsRealtime(0.5))", 0, 30},
        {"end of frame", "coroutine.yield(WaitForEndOfFrame())", 1, 1}, // started between frames: the next one's end
        {"until", "coroutine.yield(WaitUntil(function() return Time.frameCount >= startFrame + 5 end))", 1, 5},
        {"while", "coroutine.yield(WaitWhile(function() return Time.frameCount < startFrame + 4 end))", 1, 4},
    };
    // The cases share one runtime, so the frame count and the clock run on between them. Half a
    // second is 30 frames of 1/60 s; at half speed a frame adds 1/120 s, which makes 60; at scale
    // 0 the scaled clock stands and the wait never ends.
    for (const Case& c : cases) {
        Run("Time.timeScale = " + std::to_string(c.timeScale));
        int start = Eval<int>("Time.frameCount");
        Run("startFrame = Time.frameCount");
        Run("log = {}; host:StartCoroutine(function() " + std::string(c.yield) +
            " log.done = Time.frameCount end)");
        int resumed = -1;
        // The mark is looked for before a frame is stepped, so a coroutine that never waited would
        // show as 0. The last look comes after 70 frames, beyond the longest expected wait of 60.
        for (int i = 0; i <= 70 && resumed < 0; ++i) {
            resumed = FrameOf("done");
            if (resumed < 0) Frames(1);
        }
        // The script writes the running frame count, so the start is subtracted; -1 is kept apart
        // because it means that the coroutine did not resume.
        EXPECT_EQ(resumed < 0 ? -1 : resumed - start, c.frame) << c.name;
        // The case with standing time leaves its coroutine waiting. Left alone, it would go on
        // counting once time runs again and write its mark into a later case's log.
        host->StopAllRoutines();
    }
    EXPECT_EQ(Errors(), "");
}

TEST_F(LuaRoutineTest, RunsToItsFirstYieldInsideTheStartAndTakesArguments) {
    // The body runs up to its first yield before StartCoroutine returns, so log.first is already 2
    // + 3 = 5 in the next statement. Extra arguments reach the body for a ready-made coroutine and
    // for a bare function alike.
    Run(R"(
        local co = coroutine.create(function(a, b) log.first = a + b; coroutine.yield(); log.second = true end)
        handle = host:StartCoroutine(co, 2, 3)
        assert(log.first == 5 and not log.second and not handle.isDone)
        host:StartCoroutine(function(x) log.fn = x end, "now")
        assert(log.fn == "now")
    )");
    Frames(1);
    EXPECT_TRUE(Eval<bool>("log.second == true and handle.isDone"));
    EXPECT_NE(Fail("host:StartCoroutine(42)").find("a function or a suspended coroutine expected"), std::string::npos);
    // A coroutine that has run to its end is dead, not suspended, and is refused just like the
    // number 42.
    EXPECT_NE(Fail("local co = coroutine.create(function() end); coroutine.resume(co); host:StartCoroutine(co)")
                  .find("a function or a suspended coroutine expected"),
              std::string::npos);
}

TEST_F(LuaRoutineTest, AwaitsOtherRoutinesAndOperations) {
    // One routine waits in turn on a handle, a raw coroutine, a bare function and a scene load.
    // The raw coroutine and the function have not been started yet, so yielding them also has to
    // start them.
    Run(R"(
        host:StartCoroutine(function()
            local inner = host:StartCoroutine(function() coroutine.yield(WaitForSeconds(0.1)) end)
            coroutine.yield(inner)
            log.handle = Time.frameCount
            coroutine.yield(coroutine.create(function() coroutine.yield(); coroutine.yield() end))
            log.coroutine = Time.frameCount
            coroutine.yield(function() coroutine.yield() end)
            log.fn = Time.frameCount
            local op = SceneManager.LoadSceneAsync("Level", LoadSceneMode.Additive)
            coroutine.yield(op)
            log.loaded = Time.frameCount
            log.door = SceneObject.Find("Door") ~= nil and op.isDone and op.progress == 1
        end)
    )");
    Frames(20);
    // A routine waiting on another resumes in the frame after the other ended (0.1 s ends the inner at frame 6).
    EXPECT_EQ(FrameOf("handle"), 7);
    // Started at frame 7, the coroutine passes its two yields at 8 and 9, and the waiting routine
    // goes on at 10. The function started there ends at 11, which gives 12 on the next line.
    EXPECT_EQ(FrameOf("coroutine"), 10);
    EXPECT_EQ(FrameOf("fn"), 12);
    // The load may take more than one frame, so the test asks merely that it ends later than 12
    // and within the 20 frames stepped.
    EXPECT_GT(FrameOf("loaded"), 12);
    EXPECT_TRUE(Eval<bool>("log.door"));
    EXPECT_EQ(Errors(), "");
}

TEST_F(LuaRoutineTest, AsyncLoadWithActivationHeldBack) {
    // Activation is held back before any frame is stepped, so the load cannot slip through first.
    // op is a global because later chunks read its progress and release it.
    Run(R"(
        op = SceneManager.LoadSceneAsync("Level", LoadSceneMode.Additive)
        op.allowSceneActivation = false
        host:StartCoroutine(function() coroutine.yield(op); log.loaded = Time.frameCount end)
        op:OnCompleted(function(o) log.completed = o.isDone end)
    )");
    Frames(5);
    EXPECT_EQ(FrameOf("loaded"), -1);
    // A held load stops at 0.9, not 1, and is not done: neither the waiting routine nor the
    // completion callback may have run.
    EXPECT_NEAR(Eval<double>("op.progress"), 0.9, 1e-6);
    Run("op.allowSceneActivation = true");
    Frames(2);
    EXPECT_GT(FrameOf("loaded"), 5);
    EXPECT_TRUE(Eval<bool>("log.completed"));
}

TEST_F(LuaRoutineTest, StopsWithItsOwnerAndNeverResumesAfter) {
    struct Case {
        const char* name;
        const char* stop;
        int ticks; // after the stop
    };
    const Case cases[] = {
        {"owner destroyed", "Object.Destroy(host)", 5}, // it goes at the end of the next frame
        {"owner destroyed at once", "Object.DestroyImmediate(host)", 4},
        {"object destroyed", "Object.Destroy(host.gameObject)", 5},
        {"object destroyed at once", "Object.DestroyImmediate(host.gameObject)", 4},
        {"object deactivated", "host.gameObject:SetActive(false)", 4},
        {"parent deactivated", "host.transform.parent.gameObject:SetActive(false)", 4},
        {"stopped by handle", "host:StopCoroutine(handle)", 4},
        {"all stopped", "host:StopAllCoroutines()", 4},
    };
    for (const Case& c : cases) {
        // Every case gets a new owner under a new parent, so that switching off the parent can be
        // tried and no case meets an object stopped by an earlier one.
        SceneObject* parent = SceneObject::Create("Parent");
        host = SceneObject::Create("Owner")->AddComponent<Host>();
        host->gameObject()->SetParent(parent);
        lua.SetGlobal("host", host);
        Run("ticks = 0; handle = host:StartCoroutine(function() while true do ticks = ticks + 1; coroutine.yield() end end)");
        Frames(3);
        // One tick comes from inside the start and three from the frames. After the stop the count
        // stays at 4, except where Destroy waits for the end of the next frame and lets one more
        // tick through, giving 5.
        EXPECT_EQ(Eval<int>("ticks"), 4) << c.name;
        Run(c.stop);
        Frames(3);
        EXPECT_EQ(Eval<int>("ticks"), c.ticks) << c.name;
        SceneObject::DestroyImmediate(parent);
    }
    // Stopped routines must also leave the scheduler, not just stay unresumed.
    EXPECT_EQ(runtime.Routines().Count(), 0u);
    // An inactive object starts nothing.
    Run("local go = SceneObject('Asleep'); go:SetActive(false); sleeper = go:AddComponent(Transform)");
    // The refusal answers nil and does not run even the first stretch of the body: ticks keeps the
    // 4 of the last case instead of becoming 100.
    EXPECT_TRUE(Eval<bool>("sleeper:StartCoroutine(function() ticks = 100 end) == nil and ticks == 4"));
    EXPECT_NE(Errors().find("is inactive"), std::string::npos);
}

TEST_F(LuaRoutineTest, ErrorEndsThatCoroutineOnlyAndIsLoggedWithItsTraceback) {
    Run(R"(
        ticks = 0
        host:StartCoroutine(function() while true do ticks = ticks + 1; coroutine.yield() end end)
        local function explode() error("boom at " .. Time.frameCount) end
        host:StartCoroutine(function() coroutine.yield(); coroutine.yield(); explode(); log.after = true end)
        host:StartCoroutine(function()
            coroutine.yield(WaitUntil(function() if Time.frameCount == 3 then error("bad condition") end end))
            log.afterCondition = true
        end)
    )");
    Frames(5);
    // One tick at the start and five from the frames: neither the error at frame 2 nor the failing
    // condition at frame 3 costs the healthy coroutine a turn.
    EXPECT_EQ(Eval<int>("ticks"), 6) << "the frame and the other coroutine go on";
    EXPECT_TRUE(Eval<bool>("log.after == nil and log.afterCondition == nil"));
    std::string errors = Errors();
    EXPECT_NE(errors.find("Lua coroutine failed: test:4: boom at 2"), std::string::npos) << errors;
    EXPECT_NE(errors.find("stack traceback:"), std::string::npos) << errors;
    // The traceback has to be taken from the failed coroutine's own stack, since that is where the
    // frame of explode is found.
    EXPECT_NE(errors.find("in upvalue 'explode'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Lua coroutine wait condition failed: test:7: bad condition"), std::string::npos) << errors;
    // Both failed coroutines have left the scheduler, and the ticking one remains.
    EXPECT_EQ(runtime.Routines().Count(), 1u);
}

TEST_F(LuaRoutineTest, ClosedInterpreterEndsItsCoroutinesQuietly) {
    Run("host:StartCoroutine(function() while true do coroutine.yield() end end)");
    Frames(1);
    // The coroutine is still waiting when its interpreter closes, so the next frames must drop it
    // without resuming it or logging an error. TearDown closes the same interpreter again, so a
    // second Close has to be accepted.
    lua.Close();
    Frames(2);
    EXPECT_EQ(runtime.Routines().Count(), 0u);
    EXPECT_EQ(Errors(), "");
}

} // namespace
} // namespace luatest
