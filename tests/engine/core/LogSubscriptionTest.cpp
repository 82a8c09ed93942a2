// Log messages handed to the main thread: order across writers, main-thread delivery, the queue cap with its
// notice, and unsubscribing while writers are busy or after the runtime has ended.
#include "engine/runtime/LogSubscription.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/ThreadPool.h"

using namespace engine;

namespace {

// The callback built by Subscribe writes into the fixture's vectors without a lock. That holds
// only because delivery happens on the main thread inside Step, which the first test checks
// through the recorded thread ids.
class LogSubscriptionTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEcho(false); }

    // The callback captures the fixture, so the returned subscription must not outlive it; the
    // tests keep it in a local variable.
    std::unique_ptr<LogSubscription> Subscribe(std::size_t capacity = LogSubscription::DEFAULT_CAPACITY) {
        return std::make_unique<LogSubscription>(rt, [this](const LogMessage& m) {
            received.push_back(m);
            threads.push_back(std::this_thread::get_id());
        }, capacity);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (auto& m : received) out.push_back(m.text);
        return out;
    }

    Runtime rt;
    std::vector<LogMessage> received;
    std::vector<std::thread::id> threads;
};

TEST_F(LogSubscriptionTest, DeliversMessagesFromEveryThreadOnTheMainThreadInWritingOrder) {
    auto sub = Subscribe();
    constexpr int WRITERS = 4, EACH = 200;
    Log::Info("first");
    Log::Exception("boom", "at Main.Run");
    {
        ThreadPool pool(WRITERS);
        std::latch done(WRITERS);
        for (int w = 0; w < WRITERS; ++w)
            pool.Post([w, &done] {
                for (int i = 0; i < EACH; ++i) Log::Warning("w" + std::to_string(w) + ":" + std::to_string(i));
                done.count_down();
            });
        // Waits until all 800 writer messages are logged. Otherwise "last" could be written before
        // some of them and would not be the final message received.
        done.wait();
    }
    Log::Error("last");
    EXPECT_TRUE(received.empty()) << "nothing is delivered outside the frame";

    rt.Step(1.0f / 60);
    // 3 messages from the main thread plus 4 * 200 from the writers: 803, with none dropped at the
    // default capacity.
    ASSERT_EQ(received.size(), 3u + WRITERS * EACH);
    EXPECT_EQ(received.front().text, "first");
    EXPECT_EQ(received.front().type, LogType::Log);
    EXPECT_EQ(received[1].type, LogType::Exception);
    EXPECT_EQ(received[1].stackTrace, "at Main.Run");
    EXPECT_EQ(received.back().text, "last");
    EXPECT_EQ(received.back().type, LogType::Error);
    std::map<std::string, int> next; // each writer's messages arrive in the order it wrote them
    // Skips "first" and "boom" at the front and "last" at the back. The writers may interleave
    // freely, so order is checked per writer only.
    for (std::size_t k = 2; k + 1 < received.size(); ++k) {
        const std::string& t = received[k].text;
        std::string writer = t.substr(0, t.find(':'));
        // "w2:17" splits into writer "w2" and number 17. The map starts each writer at 0 and
        // counts up, so a lost, doubled or swapped message fails here.
        EXPECT_EQ(std::stoi(t.substr(t.find(':') + 1)), next[writer]++) << t;
    }
    EXPECT_EQ(next.size(), std::size_t(WRITERS));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());

    rt.Step(1.0f / 60);
    EXPECT_EQ(received.size(), 3u + WRITERS * EACH) << "each message is delivered once";
}

TEST_F(LogSubscriptionTest, OverflowDropsTheOldestAndSaysSoOnce) {
    struct Case {
        int written;
        std::vector<std::string> expected;
    };
    // With room for 4, the notice comes in addition to the four kept messages and stands in front
    // of them. 11 written means 11 - 4 = 7 dropped, so m7 is the oldest left.
    const std::vector<Case> cases = {
        {3, {"m0", "m1", "m2"}},
        {4, {"m0", "m1", "m2", "m3"}},
        {5, {LogSubscription::DroppedNotice(1), "m1", "m2", "m3", "m4"}},
        {11, {LogSubscription::DroppedNotice(7), "m7", "m8", "m9", "m10"}},
    };
    for (const Case& c : cases) {
        received.clear();
        // A new subscription per case, gone at the end of the loop body, so no queue or drop count
        // carries over.
        auto sub = Subscribe(4);
        std::thread writer([&] {
            for (int i = 0; i < c.written; ++i) Log::Info("m" + std::to_string(i));
        });
        // Joined before the frame, so the whole burst meets a queue that nothing has emptied yet.
        writer.join();
        rt.Step(1.0f / 60);
        EXPECT_EQ(Texts(), c.expected) << c.written << " written";
        if (c.written > 4) {
            EXPECT_EQ(received.front().type, LogType::Warning);
        }
        rt.Step(1.0f / 60);
        EXPECT_EQ(received.size(), c.expected.size()) << "the notice comes once";
    }
}

TEST_F(LogSubscriptionTest, NoCallbackAfterUnsubscribingWhileAWriterIsBusy) {
    // The writer thread reads stop and raises written, so these are atomic. The counters below are
    // plain ints because only the callback changes them, on the main thread.
    std::atomic<bool> stop{false}, destroyed{false};
    std::atomic<int> written{0};
    int late = 0, delivered = 0;
    auto sub = std::make_unique<LogSubscription>(rt, [&](const LogMessage&) {
        ++delivered;
        if (destroyed) ++late;
    });
    std::thread writer([&] {
        while (!stop) {
            Log::Info("busy");
            ++written;
        }
    });
    while (written < 100) std::this_thread::yield();
    for (int f = 0; f < 3; ++f) rt.Step(1.0f / 60);
    sub.reset();
    // Set only after reset has returned, so a callback that sees it true must have run after the
    // unsubscribe.
    destroyed = true;
    int before = written;
    while (written < before + 100) std::this_thread::yield(); // the writer goes on after the unsubscribe
    for (int f = 0; f < 3; ++f) rt.Step(1.0f / 60);
    stop = true;
    writer.join();
    rt.Step(1.0f / 60);
    // Shows that messages did flow before the unsubscribe; without it, late == 0 would prove
    // nothing.
    EXPECT_GT(delivered, 0);
    EXPECT_EQ(late, 0);
}

TEST_F(LogSubscriptionTest, CallbackMayEndItsOwnSubscription) {
    std::unique_ptr<LogSubscription> sub;
    int calls = 0;
    sub = std::make_unique<LogSubscription>(rt, [&](const LogMessage&) {
        ++calls;
        // Destroys the subscription from inside its own callback, in the middle of a delivery. "b"
        // is already queued for the same frame and must be discarded, so the count stays at 1.
        sub.reset();
    });
    Log::Info("a");
    Log::Info("b");
    rt.Step(1.0f / 60);
    Log::Info("c");
    rt.Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
}

TEST(LogSubscriptionLifetimeTest, OutlivesItsRuntimeAndAWriterStillRunning) {
    Log::SetConsoleEcho(false);
    int calls = 0;
    // Held by pointer so that the runtime can end before the subscription does.
    auto runtime = std::make_unique<Runtime>();
    auto sub = std::make_unique<LogSubscription>(*runtime, [&](const LogMessage&) { ++calls; });
    Log::Info("before the end");
    runtime->Step(1.0f / 60);
    EXPECT_EQ(calls, 1);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) Log::Info("after the end");
    });
    // The runtime goes while the writer is still logging and the subscription still exists, so
    // neither may depend on it from here on.
    runtime.reset();
    Runtime next; // a later runtime does not deliver for the old one
    next.Step(1.0f / 60);
    // Unsubscribing must also work with the runtime it was created for already gone.
    sub.reset();
    stop = true;
    writer.join();
    EXPECT_EQ(calls, 1);
}

} // namespace
