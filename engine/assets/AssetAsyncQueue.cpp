/*
 * Collects operations in a per-run list guarded by a mutex and runs them in batches: Poll takes
 * the whole list at once, then executes and finishes the operations one after another.
 */
#include "engine/assets/AssetAsyncQueue.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/runtime/RunState.h"

namespace engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<std::shared_ptr<AssetAsyncOperation>> pending;
};

// The run's pending loads: what a runtime left undone does not finish in the next one.
QueueState& State() { return RunState<QueueState>(); }

} // namespace

void AssetAsyncQueue::Enqueue(std::shared_ptr<AssetAsyncOperation> operation) {
    if (!operation) return;
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pending.push_back(std::move(operation));
}

std::size_t AssetAsyncQueue::Poll() {
    std::vector<std::shared_ptr<AssetAsyncOperation>> batch;
    {
        auto& s = State();
        std::lock_guard<std::mutex> lock(s.mutex);
        // The swap empties the list and the lock ends before an operation runs. An Execute or a
        // completion callback that calls Enqueue would otherwise lock the same mutex twice on one
        // thread.
        batch.swap(s.pending);
    }
    for (auto& op : batch) {
        try {
            op->Execute();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Asynchronous asset load failed: ") + e.what());
        }
        // Finish runs even when Execute has thrown, so a failed load still completes. The separate
        // try keeps a failing callback from stopping the rest of the batch.
        try {
            op->Finish();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Asset load completion callback failed: ") + e.what());
        }
    }
    return batch.size();
}

std::size_t AssetAsyncQueue::PendingCount() {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.pending.size();
}

} // namespace engine
