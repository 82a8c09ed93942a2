// Settling a value promise from a pool thread: the first settlement wins even when the main thread settles it
// before the queued one arrives, and a settlement after its runtime is gone happens at once, as without a runtime.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "engine/promise/Promise.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ThreadPool.h"

using namespace engine;

namespace {

void OnPool(std::function<void()> job) {
    std::promise<void> done;
    ThreadPool::Shared().Post([&] {
        job();
        done.set_value();
    });
    done.get_future().wait();
}

TEST(PromiseAcrossThreads, ARejectionFromThePoolWinsOverALaterResolveOnTheMainThread) {
    Log::SetConsoleEcho(false);
    Runtime rt;
    Promise<int> p;
    std::string why;
    int value = 0;
    p.Then([&](int v) { value = v; }).Catch([&](const PromiseError& e) { why = e.message(); });
    OnPool([p] { p.Reject(PromiseError("from the pool")); });
    p.Resolve(5); // on the main thread, before the frame that delivers the rejection
    rt.Step(1.0f / 60);
    EXPECT_TRUE(p.IsRejected());
    EXPECT_EQ(why, "from the pool");
    EXPECT_EQ(value, 0);
}

TEST(PromiseAcrossThreads, ASettlementAfterItsRuntimeIsGoneDoesNotCrash) {
    Log::SetConsoleEcho(false);
    std::unique_ptr<Promise<int>> p;
    int value = 0;
    {
        Runtime rt;
        p = std::make_unique<Promise<int>>();
        p->Then([&](int v) { value = v; });
    }
    Promise<int> copy = *p;
    OnPool([copy] { copy.Resolve(9); });
    OnPool([copy] { copy.Reject(PromiseError("late")); });
    Runtime next;
    next.Step(1.0f / 60);
    EXPECT_TRUE(copy.IsResolved());
    EXPECT_EQ(value, 9);
}

} // namespace
