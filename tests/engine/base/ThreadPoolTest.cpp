#include "engine/runtime/ThreadPool.h"

#include "engine/runtime/Log.h"
#include "tests/support/WaitLimit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using engine::ThreadPool;
using namespace std::chrono_literals;

namespace {

// Waits (up to a generous bound) until the condition holds; the bound only keeps a broken pool from hanging.
template <class Condition>
bool WaitFor(Condition condition) {
    auto until = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ThreadPoolTest, SizeIsAsAskedOrOnePerCoreWithAtLeastTwo) {
    EXPECT_EQ(ThreadPool(3).Size(), 3u);
    EXPECT_GE(ThreadPool(0).Size(), 2u);
    EXPECT_GE(ThreadPool::Shared().Size(), 2u);
    EXPECT_EQ(&ThreadPool::Shared(), &ThreadPool::Shared());
}

TEST(ThreadPoolTest, JobsRunOnTheWorkersNotTheCaller) {
    ThreadPool pool(4);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> done{0};
    for (int i = 0; i < 400; ++i)
        pool.Post([&] {
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++done;
        });
    ASSERT_TRUE(WaitFor([&] { return done.load() == 400; }));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_LE(threads.size(), 4u);
}

TEST(ThreadPoolTest, DestructionRunsTheQueuedJobsFirst) {
    std::atomic<int> done{0};
    auto pool = std::make_unique<ThreadPool>(1);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    pool->Post([opened] { opened.wait(); }); // holds the only worker while the queue fills
    for (int i = 0; i < 100; ++i) pool->Post([&] { ++done; });
    // The pool is being destroyed while its jobs are still queued; the pause only gives the destructor time
    // to get there before the worker is let go (the outcome must be the same without it).
    std::thread destroyer([&] { pool.reset(); });
    std::this_thread::sleep_for(50ms);
    gate.set_value();
    destroyer.join();
    EXPECT_EQ(done.load(), 100);
}

TEST(ThreadPoolTest, AFailingJobIsLoggedAndTheWorkerGoesOn) {
    engine::Log::SetConsoleEcho(false);
    std::vector<std::string> errors;
    std::mutex mutex;
    int id = engine::Log::AddListener([&](const engine::LogMessage& m) {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(m.text);
    });
    std::atomic<bool> after{false};
    {
        ThreadPool pool(1);
        pool.Post([] { throw std::runtime_error("boom"); });
        pool.Post([&] { after = true; });
    }
    engine::Log::RemoveListener(id);
    EXPECT_TRUE(after.load());
    EXPECT_EQ(errors, std::vector<std::string>{"Thread pool job failed: boom"});
}

TEST(ThreadPoolTest, TimersPostedWhileTheTimerThreadWaitsAllRun) {
    // The timer thread waits for the far timer while hundreds more arrive and the list grows under it.
    ThreadPool pool(2);
    ThreadPool::TimerToken far = pool.PostDelayed(10s, [] {});
    std::atomic<int> ran{0};
    for (int i = 0; i < 300; ++i) pool.PostDelayed(std::chrono::milliseconds(1 + i % 20), [&] { ++ran; });
    ASSERT_TRUE(WaitFor([&] { return ran.load() == 300; }));
    far.Cancel();
}

TEST(ThreadPoolTest, DelayedJobsRunByTheirDueTimeAndCancelledOnesNever) {
    ThreadPool pool(1);
    std::mutex mutex;
    std::vector<std::string> order;
    auto mark = [&](const char* what) {
        return [&, what] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(what);
        };
    };
    ThreadPool::TimerToken late = pool.PostDelayed(300ms, mark("late"));
    ThreadPool::TimerToken cancelled = pool.PostDelayed(100ms, mark("cancelled"));
    pool.PostDelayed(1ms, mark("soon"));
    cancelled.Cancel();
    ThreadPool::TimerToken{}.Cancel(); // an empty token is harmless
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size() == 2;
    }));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"soon", "late"}));
    (void)late;
}

TEST(ThreadPoolTest, ACancelledTimerLeavesTheListAtOnce) {
    // A watchdog armed and cancelled thousands of times must not leave thousands of far timers behind.
    ThreadPool pool(1);
    ThreadPool::TimerToken kept = pool.PostDelayed(30s, [] {});
    for (int i = 0; i < 5000; ++i) pool.PostDelayed(30s, [] {}).Cancel();
    EXPECT_EQ(pool.PendingTimers(), 1u);
    kept.Cancel();
    kept.Cancel(); // twice is harmless
    EXPECT_EQ(pool.PendingTimers(), 0u);
    ThreadPool::TimerToken outlived;
    {
        ThreadPool gone(1);
        outlived = gone.PostDelayed(30s, [] {});
    }
    outlived.Cancel(); // its pool is gone: nothing to take it off
}

} // namespace
