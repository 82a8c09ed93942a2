// When work scheduled from inside a frame runs: a routine started in Update that waits for the next frame resumes
// in the next frame, not later in the same one; a delayed call runs once, and so does a repeating one of rate 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"

using namespace engine;

namespace {

struct Starter : Component {
    std::vector<std::string> log;
    bool started = false;
    static Routine WaitOneFrame(std::vector<std::string>& log, int frame) {
        log.push_back("begun in frame " + std::to_string(frame));
        co_await NextFrame{};
        log.push_back("resumed in frame " + std::to_string(Time::frameCount()));
    }
    void Update() override {
        if (started) return;
        started = true;
        StartRoutine(WaitOneFrame(log, Time::frameCount()));
    }
};

struct Callee : Component {
    int calls = 0;
    bool OnMessage(const std::string& method, const std::any&) override {
        if (method != "M") return false;
        ++calls;
        return true;
    }
};

class RoutineAndInvokeTiming : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(RoutineAndInvokeTiming, ARoutineStartedInUpdateResumesInTheNextFrame) {
    auto* starter = SceneObject::Create("s")->AddComponent<Starter>();
    rt.Step(0.1f);
    const int first = Time::frameCount();
    ASSERT_EQ(starter->log, (std::vector<std::string>{"begun in frame " + std::to_string(first)}));
    rt.Step(0.1f);
    EXPECT_EQ(starter->log, (std::vector<std::string>{"begun in frame " + std::to_string(first),
                                                      "resumed in frame " + std::to_string(first + 1)}));
}

TEST_F(RoutineAndInvokeTiming, DelayedCallsWithoutARepeatRateRunOnce) {
    struct Case {
        const char* name;
        void (*schedule)(Callee*);
    };
    const Case cases[] = {
        {"Invoke", [](Callee* c) { c->Invoke("M", 0.5f); }},
        {"InvokeRepeating rate 0", [](Callee* c) { c->InvokeRepeating("M", 0.5f, 0.0f); }},
    };
    for (const Case& c : cases) {
        auto* callee = SceneObject::Create(c.name)->AddComponent<Callee>();
        c.schedule(callee);
        for (int i = 0; i < 4; ++i) rt.Step(0.1f); // 0.4 s: not yet
        EXPECT_EQ(callee->calls, 0) << c.name;
        for (int i = 0; i < 30; ++i) rt.Step(0.1f);
        EXPECT_EQ(callee->calls, 1) << c.name;
        EXPECT_FALSE(callee->IsInvoking()) << c.name;
    }
}

} // namespace
