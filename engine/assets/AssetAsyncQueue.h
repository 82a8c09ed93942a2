#pragma once
// Asynchronous asset and bundle loads finish on a later frame: each is queued when it starts and done by
// the next Poll, which the frame loop calls once per frame (tests call it themselves). The queue belongs to
// the running engine: loads a runtime left pending go with it.
#include <cstddef>
#include <memory>

#include "engine/runtime/AsyncOperation.h"

namespace engine {

class AssetAsyncOperation : public AsyncOperation {
public:
    // The work, run on the main thread by Poll; the operation completes right after it.
    virtual void Execute() = 0;

private:
    friend class AssetAsyncQueue;
    void Finish() { Complete(); }
};

class AssetAsyncQueue {
public:
    static void Enqueue(std::shared_ptr<AssetAsyncOperation> operation);
    // Runs the operations queued before the call, in the order they were started; operations that they
    // start wait for the next Poll. Returns how many were run.
    static std::size_t Poll();
    static std::size_t PendingCount();
};

} // namespace engine
