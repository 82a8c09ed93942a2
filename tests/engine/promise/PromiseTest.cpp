/*
 * Drives promises through chains and checks which callbacks run, in what order, and where a
 * rejection ends up. Callbacks append to a list of calls held by the fixture, so one comparison
 * proves both who ran and when, while the log capture tells whether a rejection counted as
 * unhandled. On the test's own thread, callbacks run inside Resolve or Reject, or while being
 * attached if the promise has already settled. With a runtime present, a settlement from a worker
 * thread waits for the next Step; the tests outside the fixture create no runtime.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/promise/Promise.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Members are built in declaration order and destroyed in reverse, so the runtime exists before
// the log capture starts and outlives it. Each test gets a fresh fixture and therefore an empty
// list of calls.
class PromiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Some tests provoke error logs on purpose; the capture still records them with the echo
        // off.
        Log::SetConsoleEcho(false);
    }

    Runtime rt;
    test_support::LogCapture log;
    std::vector<std::string> calls;
};

TEST_F(PromiseTest, ChainsValuesPromisesAndNothing) {
    Promise<int> source;
    Promise<std::string> later;
    int seen = 0;
    // 21 becomes 42 in the first step. The second returns a promise, so the third receives that
    // promise's string rather than the promise itself, and a step that returns nothing is followed
    // by a callback without parameters.
    source.Then([](int v) { return v * 2; })
        .Then([&](int v) {
            seen = v;
            return later; // the chain waits for this one
        })
        .Then([&](const std::string& s) { calls.push_back(s); })
        .Then([&] { calls.push_back("end"); })
        .Done();
    source.Resolve(21);
    EXPECT_EQ(seen, 42);
    // The source has settled, but the rest of the chain now hangs on the inner promise.
    EXPECT_TRUE(calls.empty());
    later.Resolve("loaded");
    EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "end"}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PromiseTest, BodyRunsAtOnceAndSettlesOnlyOnce) {
    bool ran = false;
    // The first call fixes the outcome at 1; the second resolve and the reject after it are
    // ignored without an error.
    Promise<int> p([&](auto resolve, auto reject) {
        ran = true;
        resolve(1);
        resolve(2);
        reject(PromiseError("too late"));
    });
    EXPECT_TRUE(ran);
    // ASSERT, because the next line dereferences the value, which is there only after a resolve.
    ASSERT_TRUE(p.IsResolved());
    EXPECT_EQ(*p.value(), 1);
    // A body that throws rejects.
    Promise<int> broken([](auto, auto) { throw std::runtime_error("bad body"); });
    ASSERT_TRUE(broken.IsRejected());
    EXPECT_EQ(broken.error()->message(), "bad body");
    // Takes the rejection, so it does not count as unhandled when the promise goes away.
    broken.Catch([](const PromiseError&) {});
}

TEST_F(PromiseTest, RejectionSkipsThenAndIsCaughtFurtherDown) {
    std::string caught;
    // Already rejected, so the whole chain runs while it is being built. The Catch returns
    // nothing, which turns the rejection into a normal outcome, and the last Then runs.
    Promise<int>::Rejected(PromiseError("no bundle"))
        .Then([&](int) {
            calls.push_back("then");
            return 1;
        })
        .Then([&](int) { calls.push_back("then again"); })
        .Catch([&](const PromiseError& e) { caught = e.message(); })
        .Then([&] { calls.push_back("after catch"); });
    EXPECT_EQ(caught, "no bundle");
    EXPECT_EQ(calls, (std::vector<std::string>{"after catch"}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PromiseTest, ThrowingCallbackRejectsAndRecoveringCatchResumes) {
    Promise<int> p;
    // The return type must be spelled out: a lambda that only throws would return void, and the
    // chain would carry no int for the Catch to replace.
    auto recovered = p.Then([](int) -> int { throw std::logic_error("convert failed"); })
                         .Catch([&](const PromiseError& e) {
                             calls.push_back(e.message());
                             return -1;
                         });
    int result = 0;
    recovered.Then([&](int v) { result = v; });
    p.Resolve(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"convert failed"}));
    EXPECT_EQ(result, -1);
    // The exception itself survives the trip.
    Promise<void> failed = Promise<void>::Rejected(std::make_exception_ptr(std::out_of_range("x")));
    bool rightKind = false;
    failed.Catch([&](const PromiseError& e) {
        try {
            // Throws the stored exception with its original type. Had only the message been kept,
            // the typed catch would not match and the flag would stay false.
            e.Rethrow();
        } catch (const std::out_of_range&) {
            rightKind = true;
        }
    });
    EXPECT_TRUE(rightKind);
}

TEST_F(PromiseTest, ThenWithBothHandlersAndFinally) {
    Promise<int> p;
    // Both handlers return a string, so either way the next step gets one. Finally takes no
    // argument and hands that string on, which is why its entry comes first in the list.
    p.Then([](int v) { return std::to_string(v); }, [](const PromiseError& e) { return "error: " + e.message(); })
        .Finally([&] { calls.push_back("finally"); })
        .Then([&](const std::string& s) { calls.push_back(s); });
    p.Reject(PromiseError("offline"));
    EXPECT_EQ(calls, (std::vector<std::string>{"finally", "error: offline"}));
}

TEST_F(PromiseTest, AllGathersInOrderAndFailsOnTheFirstRejection) {
    Promise<int> a, b, c;
    std::vector<int> values;
    Promise<int>::All({a, b, c}).Then([&](const std::vector<int>& v) { values = v; });
    c.Resolve(3);
    a.Resolve(1);
    // Two of three have settled. They settle in the order 3, 1, 2, yet the result follows the
    // positions in the list given to All.
    EXPECT_TRUE(values.empty());
    b.Resolve(2);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));

    Promise<void> x, y;
    std::string why;
    Promise<void>::All({x, y}).Catch([&](const PromiseError& e) { why = e.message(); });
    y.Reject(PromiseError("second failed"));
    // All has already failed, so this later rejection neither changes the message nor shows up in
    // the log checked below.
    x.Reject(PromiseError("first failed later"));
    EXPECT_EQ(why, "second failed");

    bool empty = false;
    // With nothing to wait for, All resolves at once instead of staying pending.
    Promise<void>::All({}).Then([&] { empty = true; });
    EXPECT_TRUE(empty);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PromiseTest, RaceTakesTheFirstToSettle) {
    Promise<int> slow, fast;
    int winner = 0;
    Promise<int>::Race({slow, fast}).Then([&](int v) { winner = v; });
    fast.Resolve(2);
    slow.Reject(PromiseError("ignored"));
    EXPECT_EQ(winner, 2);
    EXPECT_TRUE(log.Errors().empty());

    std::string why;
    // Unlike All, a race without entrants has no possible winner, so it rejects.
    Promise<int>::Race({}).Catch([&](const PromiseError& e) { why = e.message(); });
    EXPECT_FALSE(why.empty());
}

// The same chaining calls on promises of a value and of nothing: each passes the outcome on as it came.
TEST_F(PromiseTest, ValuesAndNothingPassThroughCatchFinallyDoneAndRace) {
    // The text is captured by value because the parameter is gone by the time the returned
    // callback runs.
    auto note = [&](std::string s) { return [this, s] { calls.push_back(s); }; };
    Promise<int>::Resolved(7)
        .Catch([](const PromiseError&) { return 0; })
        .Finally(note("finally 7"))
        .Done([&](const int& v) { calls.push_back("done " + std::to_string(v)); });
    // A handler that returns nothing makes this a promise of nothing, even though no rejection
    // occurred: the 7 is dropped and the next callback takes no argument.
    Promise<int>::Resolved(7).Catch([](const PromiseError&) {}).Then(note("nothing after a value"));
    Promise<void>::Resolved().Finally(note("finally")).Then(note("then"));
    Promise<void>::Rejected(PromiseError("x")).Finally(note("finally x")).Catch([&](const PromiseError& e) {
        calls.push_back("caught " + e.message());
    });
    for (bool reject : {false, true}) {
        auto p = reject ? Promise<void>::Rejected(PromiseError("y")) : Promise<void>::Resolved();
        p.Then(note("resolved"), [&](const PromiseError& e) { calls.push_back("rejected " + e.message()); });
    }
    // A Finally that throws replaces the value 1 with its own rejection.
    Promise<int>::Resolved(1)
        .Finally([] { throw std::runtime_error("cleanup failed"); })
        .Catch([&](const PromiseError& e) { calls.push_back(e.message()); });
    Promise<int>::Rejected(PromiseError("z")).Done({}, [&](const PromiseError& e) {
        calls.push_back("done " + e.message());
    });
    Promise<void> slow, fast;
    Promise<void>::Race({slow, fast}).Then(note("race"));
    fast.Resolve();
    slow.Reject(PromiseError("ignored"));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"finally 7", "done 7", "nothing after a value", "finally", "then", "finally x",
                                        "caught x", "resolved", "rejected y", "cleanup failed", "done z", "race"}));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PromiseTest, UnhandledRejectionAtTheEndOfAChainIsLogged) {
    {
        Promise<int> p;
        // The rejection passes through this Then to the promise it returns, which has no handler.
        // That gives one entry, not a second one for the source.
        p.Then([](int v) { return v + 1; }); // nobody takes the result
        p.Reject(PromiseError("lost load"));
    }
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("lost load"), std::string::npos);

    // Done without a rejection handler reports at once.
    log.Clear();
    Promise<void>::Rejected(PromiseError("done without handler")).Done();
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("done without handler"), std::string::npos);

    // Handled or still held: nothing is said.
    log.Clear();
    // Rejected without a handler but still held, so someone could yet take it; the Catch at the
    // end does so before the promise is destroyed.
    Promise<int> kept = Promise<int>::Rejected(PromiseError("kept"));
    Promise<int>::Rejected(PromiseError("caught")).Catch([](const PromiseError&) {});
    EXPECT_TRUE(log.Errors().empty());
    kept.Catch([](const PromiseError&) {});
}

TEST_F(PromiseTest, SettlingFromAnotherThreadRunsCallbacksOnTheMainThreadNextFrame) {
    Promise<int> p;
    std::thread::id callbackThread;
    int value = 0;
    p.Then([&](int v) {
        callbackThread = std::this_thread::get_id();
        value = v;
    });
    // The copy in the lambda shares its state with the test's promise, so resolving it settles
    // both.
    std::thread worker([p] { p.Resolve(7); });
    worker.join();
    EXPECT_TRUE(p.IsPending()); // queued for the main thread
    EXPECT_EQ(value, 0);
    rt.Step(1.0f / 60);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    // Rejections travel the same way, and only the first settlement counts.
    Promise<void> q;
    std::string why;
    q.Catch([&](const PromiseError& e) { why = e.message(); });
    std::thread a([q] { q.Reject(PromiseError("from worker")); });
    a.join();
    // The worker's rejection has not been delivered yet, but it already owns the outcome: the
    // order of the calls decides, not the order of delivery.
    q.Resolve(); // too late: the worker's rejection was first
    rt.Step(1.0f / 60);
    EXPECT_EQ(why, "from worker");
}

TEST(PromiseWithoutRuntimeTest, SettlesAtOnce) {
    Promise<int> p;
    int v = 0;
    p.Then([&](int x) { v = x; });
    // Without a runtime there is no queue, so the callback has run by the time join returns.
    std::thread worker([p] { p.Resolve(3); });
    worker.join();
    EXPECT_EQ(v, 3);
}

// Continuations hold what they capture; a promise that can no longer settle must let go of them.
TEST(PromiseLifetime, APendingPromiseNobodyHoldsIsFreedWithItsContinuations) {
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    {
        Promise<int> pending;
        pending.Then([payload](int v) { return v + *payload; }).Done();
        pending.Catch([payload](const PromiseError&) { return *payload; }).Done();
        pending.Finally([payload] {}).Done();
        Promise<int>::Race({pending, Promise<int>()}).Done();
        Promise<int>::All({pending}).Done();
        Promise<void> nothing;
        nothing.Then([payload] {}).Done();
        Promise<void>::All({nothing}).Done();
        // From here only the lambdas keep the payload alive. If a continuation and its promise
        // held each other, they would survive the block and the weak pointer would not expire.
        payload.reset();
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
