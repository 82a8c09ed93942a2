/*
 * Drives coroutine routines frame by frame and checks when each kind of wait resumes and what ends
 * a routine early. Tests start routines on the fixture's host component, advance the runtime with
 * Frames, and read the progress from a log or a tick counter. StartRoutine runs the body at once
 * up to its first wait; after that it moves only inside rt.Step. The expected counts therefore
 * include one step from before the first frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

struct Host : Component {};

// Lets a test choose the moment at which the operation completes.
struct ManualOperation : AsyncOperation {
    void Finish() { Complete(); }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }
    // The default of 0.25 s is exact in binary, so four frames add up to exactly 1.0 s and waits
    // can be checked on the boundary itself.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    Runtime rt;
    // Must stay below rt: members are initialised in declaration order, and Create needs a runtime
    // to exist.
    Host* host = SceneObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsToTheFirstWaitInsideStart) {
    // The log comes in as a parameter, not a capture. Parameters are kept in the coroutine's own
    // frame, while captures stay in the lambda object and would dangle if that went away first.
    auto r = [](std::vector<std::string>& log) -> Routine {
        log.push_back("a");
        co_await NextFrame{};
        log.push_back("b");
    };
    host->StartRoutine(r(log));
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    rt.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, WaitsOnTheSimulatedClock) {
    // Scaled seconds stop with the time scale; real seconds do not.
    auto scaled = [](std::vector<std::string>& log) -> Routine {
        co_await WaitForSeconds{1.0f};
        log.push_back("scaled");
    };
    auto real = [](std::vector<std::string>& log) -> Routine {
        co_await WaitForSecondsRealtime{1.0f};
        log.push_back("real");
    };
    host->StartRoutine(scaled(log));
    host->StartRoutine(real(log));
    Frames(3);
    EXPECT_TRUE(log.empty());
    Time::SetTimeScale(0.5f);
    Frames(1); // real 1.0 s, scaled 0.875 s
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    // At half scale a frame adds 0.125 s, which takes the scaled clock from 0.875 to 1.0.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, AwaitsConditionsChildrenAndOperations) {
    bool flag = false;
    auto op = std::make_shared<ManualOperation>();
    auto child = [](std::vector<std::string>& log) -> Routine {
        co_await NextFrame{};
        co_await NextFrame{};
        log.push_back("child done");
    };
    // Captures by reference, so this lambda and the locals it uses have to last until the routine
    // ends; all frames are run within this test body.
    auto parent = [&](std::vector<std::string>& log) -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        log.push_back("flag");
        co_await child(log);
        log.push_back("after child");
        co_await op;
        log.push_back("after op");
        co_await WaitForFixedUpdate{};
        log.push_back("after fixed");
    };
    host->StartRoutine(parent(log));
    Frames(2);
    EXPECT_TRUE(log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(log.back(), "flag");
    // The child waits for two frames; the third leaves room for the parent to resume after it.
    Frames(3);
    EXPECT_EQ(log.back(), "after child");
    // The operation is still open, so more frames alone must not move the parent on.
    Frames(2);
    EXPECT_EQ(log.back(), "after child");
    op->Finish();
    Frames(1);
    EXPECT_EQ(log.back(), "after op");
    Frames(1);
    EXPECT_EQ(log.back(), "after fixed");
}

TEST_F(RoutineTest, StopsWithItsComponentAndOnDeactivation) {
    int ticks = 0;
    auto forever = [](int& ticks) -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartRoutine(forever(ticks));
    Frames(2);
    // One tick inside StartRoutine and one in each of the two frames.
    EXPECT_EQ(ticks, 3);
    host->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);

    Host* other = SceneObject::Create("other")->AddComponent<Host>();
    other->StartRoutine(forever(ticks));
    Object::Destroy(other->gameObject());
    Frames(3);
    EXPECT_EQ(ticks, 5); // one tick at start, one in the frame of the destroy
    // Neither the deactivated host nor the destroyed one leaves a routine behind in the scheduler.
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnErrorStopsTheRoutineAndIsLogged) {
    test_support::LogCapture capture;
    auto failing = [](std::vector<std::string>& log) -> Routine {
        log.push_back("step");
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    };
    host->StartRoutine(failing(log));
    // The error comes in the first frame; the other two would show a second report or a resumed
    // body. Step itself doesn't throw.
    Frames(3);
    const auto errors = capture.Texts(LogType::Exception);
    EXPECT_EQ(log.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad step"), std::string::npos);
}

TEST_F(RoutineTest, StoppedByHandleAndInvokesRunOnTime) {
    int ticks = 0;
    auto forever = [](int& ticks) -> Routine {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds{0.5f};
        }
    };
    RoutineHandle h = host->StartRoutine(forever(ticks));
    Frames(2);
    host->StopRoutine(h);
    Frames(4);
    // The first tick comes at the start, the second after 2 * 0.25 = 0.5 s. The four frames after
    // the stop would have added two more.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(h.IsDone());

    int calls = 0;
    host->InvokeAfter([&] { ++calls; }, 1.0f);
    Frames(3);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

} // namespace
