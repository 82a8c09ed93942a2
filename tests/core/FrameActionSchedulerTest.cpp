/*
 * Steps a Runtime frame by frame and compares the marks left by scheduled actions with the order
 * and times expected of FrameActionScheduler. Actions append text to the fixture's log, and each
 * call of Frame() clears that log before stepping, so it returns the marks of one frame alone.
 * Work done inside a scheduling call has to be read from the log before the next Frame(). Later
 * tests swap the log for lists of timestamps, drive schedulers made by Lua scripts, and reuse the
 * fixture for a web request and a store page choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/services/FrameActionScheduler.h"
#include "engine/runtime/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }
    // The action keeps its own copy of the text but only a pointer to the fixture, so it must not
    // run after the test object is gone.
    FrameActionScheduler::Action Mark(const std::string& s) {
        return [this, s] { log.push_back(s); };
    }
    // Returns a copy. Marks made since the previous call, for example by DoAction running its
    // first action at once, are discarded by the clear.
    std::vector<std::string> Frame() {
        log.clear();
        rt.Step(0.25f);
        return log;
    }
    // Declared before scheduler because members are initialised in order: the runtime already
    // exists when Instance() is called.
    Runtime rt;
    FrameActionScheduler* scheduler = FrameActionScheduler::Instance();
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(SchedulerTest, NamedQueuesGiveOneActionEachPerFrameInCreationOrder) {
    for (auto s : {"A1", "A2", "A3"}) scheduler->QueueAction("A", Mark(s));
    for (auto s : {"B1", "B2"}) scheduler->QueueAction("B", Mark(s));
    EXPECT_EQ(Frame(), (Lines{"A1", "B1"}));
    EXPECT_EQ(Frame(), (Lines{"A2", "B2"}));
    // B ran out after two frames, so A3 runs alone; a queue with nothing left does not hold up the
    // others.
    EXPECT_EQ(Frame(), (Lines{"A3"}));
    EXPECT_EQ(Frame(), Lines{});
}

TEST_F(SchedulerTest, ImmediateDrainsFirstIncludingActionsAddedWhileDraining) {
    scheduler->QueueAction("A", Mark("A1"));
    for (int i = 0; i < 5; ++i) scheduler->ImmediateAction(Mark("I" + std::to_string(i)));
    scheduler->ImmediateAction([this] {
        log.push_back("I5");
        scheduler->ImmediateAction(Mark("late"));
    });
    // A1 was queued before everything else and still comes last. "late" is added while I5 runs,
    // yet it lands in this same frame, ahead of the named queues.
    EXPECT_EQ(Frame(), (Lines{"I0", "I1", "I2", "I3", "I4", "I5", "late", "A1"}));
}

TEST_F(SchedulerTest, AQueueCreatedDuringThePassStartsNextFrame) {
    scheduler->QueueAction("A", [this] {
        log.push_back("A1");
        scheduler->QueueAction("C", Mark("C1"));
    });
    scheduler->QueueAction("B", Mark("B1"));
    // C1 was queued while this frame's pass was running, and it waits for the next one.
    EXPECT_EQ(Frame(), (Lines{"A1", "B1"}));
    EXPECT_EQ(Frame(), (Lines{"C1"}));
    // Queues keep their names and their creation order after they have run empty.
    EXPECT_EQ(scheduler->runner()->QueueNames(), (Lines{"A", "B", "C"}));
}

TEST_F(SchedulerTest, AThrowingActionEndsThatPassOnly) {
    scheduler->QueueAction("A", [] { throw std::runtime_error("broken"); });
    scheduler->QueueAction("A", Mark("A2"));
    scheduler->QueueAction("B", Mark("B1"));
    // The exception must not leave Step, and it cuts the pass short: B1 does not run in this frame
    // although its queue had its turn coming.
    EXPECT_EQ(Frame(), Lines{});
    // The throwing action is gone from A, so A2 follows, and B1 is one frame late rather than
    // lost.
    EXPECT_EQ(Frame(), (Lines{"A2", "B1"}));
}

TEST_F(SchedulerTest, ClearQueueKeepsItsPlaceAndIgnoresUnknownNames) {
    scheduler->QueueAction("A", Mark("A1"));
    scheduler->QueueAction("B", Mark("B1"));
    scheduler->ClearQueue("A");
    scheduler->ClearQueue("");
    scheduler->ClearQueue("missing");
    scheduler->QueueAction("A", Mark("A2"));
    // A2 before B1 shows that A kept its first place. Had clearing removed the queue, queueing A2
    // would have created it again behind B.
    EXPECT_EQ(Frame(), (Lines{"A2", "B1"}));
    EXPECT_EQ(scheduler->runner()->QueueNames(), (Lines{"A", "B"}));
}

TEST_F(SchedulerTest, EmptyActionsUseTheirQueuesTurn) {
    scheduler->QueueAction("A", nullptr);
    scheduler->QueueAction("A", Mark("A2"));
    // The null action is accepted and takes up A's turn, so A2 waits for the second frame instead
    // of moving up.
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), (Lines{"A2"}));
}

TEST_F(SchedulerTest, DoActionRunsTheFirstAtOnceThenOnePerFrame) {
    scheduler->DoAction(std::vector<FrameActionScheduler::Action>{});
    scheduler->DoAction(std::vector<FrameActionScheduler::Action>{Mark("x1"), Mark("x2"), Mark("x3")});
    // Reads the log directly, since Frame() would clear it: x1 ran inside the DoAction call,
    // before any step.
    EXPECT_EQ(log, (Lines{"x1"}));
    EXPECT_EQ(Frame(), (Lines{"x2"}));
    EXPECT_EQ(Frame(), (Lines{"x3"}));
}

TEST_F(SchedulerTest, DoActionWithDelayRunsOnTheDelayAndEndsAfterOneMore) {
    std::vector<double> at;
    auto stamp = [&] { at.push_back(Time::timeAsDouble()); };
    scheduler->DoActionWithDelay({stamp, stamp, stamp}, 1.0f);
    // Sixteen steps of 0.25 make 4 s, enough to pass the last stamp at 2 s and the end of the
    // routine at 3 s.
    for (int i = 0; i < 16; ++i) rt.Step(0.25f);
    // Comparing doubles for equality works here because multiples of 0.25 add up exactly in
    // binary.
    EXPECT_EQ(at, (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(rt.Routines().Count(), 0u); // ended at 3 s
}

TEST_F(SchedulerTest, InfiniteDoOneActionFirstCallsAfterItsInterval) {
    std::vector<double> at;
    int calls = 0;
    scheduler->DoAction(RoutineRunner::InfiniteDoOneAction(
        [&] {
            at.push_back(Time::timeAsDouble());
            // The result says whether to go on: the first call gives 1 < 2, true, and the second 2
            // < 2, false. The 24 steps reach 6 s, where a third call would show.
            return ++calls < 2;
        },
        2.0f));
    for (int i = 0; i < 24; ++i) rt.Step(0.25f);
    EXPECT_EQ(at, (std::vector<double>{2.0, 4.0}));
}

TEST_F(SchedulerTest, RunnerPersistsAcrossLoadsAndDisposeStopsIt) {
    // Answers any scene name with a document without objects, so the load needs no scene on disk.
    rt.Scenes().AddSceneSource([](const std::string&) { return std::optional<std::string>(R"({"objects":[]})"); });
    scheduler->QueueAction("A", Mark("A1"));
    rt.Scenes().LoadScene("Next");
    EXPECT_EQ(Frame(), (Lines{"A1"}));
    rt.Step(0.25f); // the load lands at the end of the first frame
    scheduler->QueueAction("A", Mark("A2"));
    // By now the new scene is in, so A2 running means the runner outlived the scene change.
    EXPECT_EQ(Frame(), (Lines{"A2"}));
    scheduler->QueueAction("A", Mark("A3"));
    scheduler->Dispose();
    EXPECT_EQ(Frame(), Lines{}) << "nothing runs in the frame after Dispose";
    EXPECT_EQ(scheduler->runner(), nullptr);
}

TEST_F(SchedulerTest, DisposeBetweenFramesStopsRoutinesAndQueuesAtOnce) {
    scheduler->QueueAction("A", Mark("A1"));
    scheduler->QueueAction("A", Mark("A2"));
    scheduler->ImmediateAction(Mark("I1"));
    scheduler->DoAction(std::vector<FrameActionScheduler::Action>{Mark("x1"), Mark("x2")});
    scheduler->DoAction(RoutineRunner::EveryFrameDoOneAction([this] {
        log.push_back("tick");
        return true;
    }));
    Lines first = Frame();
    // Sorted because the order between queues and routines within the frame is not under test. x1
    // is absent: it ran inside DoAction and Frame() cleared it.
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (Lines{"A1", "I1", "tick", "x2"}));
    scheduler->Dispose();
    // A2 is still queued and the tick routine always asks to continue, so either would show up
    // here if Dispose left it alive.
    EXPECT_EQ(Frame(), Lines{});
    EXPECT_EQ(Frame(), Lines{});
}

// The delays are met on the frame whose time reaches them, never a frame early or late.
TEST_F(SchedulerTest, DelayedRoutinesRunOnTheirDelay) {
    std::vector<std::pair<std::string, double>> at;
    // The inner lambda copies what, since the parameter ends when stamp returns, and refers to at,
    // which lives as long as the test.
    auto stamp = [&](std::string what) { return [&at, what] { at.emplace_back(what, Time::timeAsDouble()); }; };
    scheduler->DoAction(RoutineRunner::ActionAfterDelay(stamp("after"), 1.0f));
    scheduler->DoAction(RoutineRunner::ActionAfterDelay<int>([&](int v) { at.emplace_back("value " + std::to_string(v), Time::timeAsDouble()); },
                                                             0.5f, 7));
    scheduler->DoAction(RoutineRunner::DelayBetweenActions(stamp("a"), 1.5f, stamp("b")));
    EXPECT_EQ(at, (std::vector<std::pair<std::string, double>>{{"a", 0.0}})) << "a runs within the start";
    for (int i = 0; i < 12; ++i) rt.Step(0.25f);
    // Entries come in order of due time, not of starting: "value 7" was started second but is due
    // at 0.5 s, before "after" at 1.0 s.
    EXPECT_EQ(at, (std::vector<std::pair<std::string, double>>{{"a", 0.0}, {"value 7", 0.5}, {"after", 1.0}, {"b", 1.5}}));
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(SchedulerTest, EveryFrameDoOneActionCallsFromTheNextFrameUntilFalse) {
    std::vector<int> frames;
    int frame = 0;
    scheduler->DoAction(RoutineRunner::EveryFrameDoOneAction([&] {
        frames.push_back(frame);
        // The size is read after the push, giving true for 1 and 2 and false for 3, which ends the
        // routine in frame 3 of the 6 stepped.
        return frames.size() < 3;
    }));
    EXPECT_TRUE(frames.empty()) << "not called within the start";
    // Counts with the outer variable, which the callback reads by reference; a new loop variable
    // would leave the callback seeing 0.
    for (frame = 1; frame <= 6; ++frame) rt.Step(0.25f);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

} // namespace

#include "core/CoreBindings.h"
#include "engine/lua/ClassList.h"
#include "engine/setup/EngineClasses.h"
#include "engine/lua/LuaState.h"

namespace {

TEST_F(SchedulerTest, ScriptsMakeSchedulersOfTheirOwn) {
    LuaState lua;
    lua::ClassList classes;
    AddCoreClasses(classes);
    ASSERT_TRUE(classes.RegisterInto(lua));
    // The global keep holds the scheduler after the chunk ends, when the local s no longer does.
    auto result = lua.DoString(R"(
        log = {}
        local s = FrameActionScheduler()
        s:QueueAction("A", function() log[#log + 1] = "A1" end)
        s:QueueAction("A", function() log[#log + 1] = "A2" end)
        s:ImmediateAction(function() log[#log + 1] = "I" end)
        s:DoAction({ function() log[#log + 1] = "d1" end, function() log[#log + 1] = "d2" end })
        keep = s
        local r = SettingReader()
        return r ~= nil
    )", "schedulers");
    ASSERT_TRUE(result.ok) << result.error;
    rt.Step(0.25f);
    rt.Step(0.25f);
    auto log = lua.Globals().Get<std::vector<std::string>>("log");
    // d1 runs while the script does. The first step adds I, A1 and d2, the second A2.
    EXPECT_EQ(log, (Lines{"d1", "I", "A1", "d2", "A2"}));
}

TEST_F(SchedulerTest, ScriptRoutinesRunOnTheRunnerUntilItIsDisposed) {
    LuaState lua;
    lua::ClassList classes;
    AddEngineClasses(classes);
    AddCoreClasses(classes);
    ASSERT_TRUE(classes.RegisterInto(lua));
    auto result = lua.DoString(R"(
        log = {}
        scheduler = FrameActionScheduler()
        scheduler:DoAction(function()
            log[#log + 1] = "start"
            coroutine.yield(WaitForSeconds(0.5))
            log[#log + 1] = "half a second"
            while true do coroutine.yield(); log[#log + 1] = "tick" end
        end)
        scheduler:DoAction(coroutine.create(function() coroutine.yield(); log[#log + 1] = "co" end))
    )", "routines");
    ASSERT_TRUE(result.ok) << result.error;
    // The function ran up to its first yield inside DoAction. The coroutine did too, but it yields
    // before logging anything.
    EXPECT_EQ(lua.Globals().Get<std::vector<std::string>>("log"), (Lines{"start"}));
    rt.Step(0.25f);
    rt.Step(0.25f);
    // The bare yield resumes on the first step, and the wait of 0.5 s ends on the second. "tick"
    // needs one more resume.
    EXPECT_EQ(lua.Globals().Get<std::vector<std::string>>("log"), (Lines{"start", "co", "half a second"}));
    ASSERT_TRUE(lua.DoString("scheduler:Dispose()").ok);
    rt.Step(0.25f); // disposed between frames: its routines stop at once
    rt.Step(0.25f);
    rt.Step(0.25f);
    EXPECT_EQ(lua.Globals().Get<std::vector<std::string>>("log"), (Lines{"start", "co", "half a second"}));
    auto bad = lua.DoString("scheduler = FrameActionScheduler(); scheduler:DoAction(42)");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("a list of actions, a function or a coroutine expected"), std::string::npos) << bad.error;
}

} // namespace

#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/net/WebRequestDriver.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServer.h"
#include "core/config/G.h"

namespace {

TEST_F(SchedulerTest, WWWLoaderHandsOverTheFinishedRequest) {
    testserver::TestServer server;
    testserver::TestReply reply;
    reply.body = "hi";
    server.AddRoute("/hello", reply);
    ASSERT_TRUE(server.Start());
    std::shared_ptr<WebRequest> done;
    scheduler->DoAction(RoutineRunner::WWWLoader(server.Url("/hello"), [&](std::shared_ptr<WebRequest> r) { done = r; }));
    const auto hang = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
    // Sockets need real time, so the loop waits on them between steps and gives up at the hang
    // limit.
    while (!done && std::chrono::steady_clock::now() < hang) {
        WebRequestDriver::Instance().Wait(std::chrono::milliseconds(10));
        rt.Step(1.0f / 60);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(done->downloadHandler.Text(), "hi");
    server.Stop();
}

TEST_F(SchedulerTest, DefaultAndroidStorePageDependsOnTheChannel) {
    auto host = std::make_shared<ScriptableJavaHost>();
    host->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 126, std::string("Google"));
    host->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 73, std::string("com.example.kids"));
    JavaHost::Install(host);
    // The answer for 126 decides which page is used; here the answer for 73 plays no part, while
    // below it becomes the id in the address.
    EXPECT_EQ(G::DEFAULT_URL_ANDROID(), G::DEFAULT_URL_GOOGLE_DEVELOPER);
    Runtime next; // the channel is asked once per run
    auto other = std::make_shared<ScriptableJavaHost>();
    other->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 126, std::string("HUAWEI"));
    other->Answer("zn.utils.KXLibraryAndroid", "android_callaction_retstring", 73, std::string("com.example.kids"));
    JavaHost::Install(other);
    EXPECT_EQ(G::DEFAULT_URL_ANDROID(), "market://details?id=com.example.kids");
}

} // namespace
