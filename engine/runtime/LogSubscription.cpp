#include "engine/runtime/LogSubscription.h"

#include <deque>
#include <mutex>

#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

// Lives as long as the runtime's services; subscriptions watch it to know whether the runtime still exists.
struct LogSubscriptionAnchor {
    std::shared_ptr<void> alive = std::make_shared<int>(0);
};

} // namespace

// Shared by the subscription, its log listener (copies of which a writer may still be running) and its frame
// hook, so whichever lets go last frees it.
struct LogSubscription::Inbox {
    std::mutex mutex;
    std::deque<LogMessage> queue;
    std::size_t capacity;
    std::size_t dropped = 0;
    bool closed = false;   // set by the destructor; guarded by mutex
    Callback callback;     // called, and let go of, on the main thread only
    bool delivering = false; // main thread only

    void Push(const LogMessage& m) {
        std::lock_guard<std::mutex> lock(mutex);
        if (closed) return;
        if (queue.size() >= capacity) {
            queue.pop_front();
            ++dropped;
        }
        queue.push_back(m);
    }

    bool Closed() {
        std::lock_guard<std::mutex> lock(mutex);
        return closed;
    }

    void Deliver() {
        std::deque<LogMessage> batch;
        std::size_t lost = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (closed) return;
            batch.swap(queue);
            lost = dropped;
            dropped = 0;
        }
        delivering = true;
        if (lost > 0) callback(LogMessage{LogType::Warning, DroppedNotice(lost), {}});
        for (auto& m : batch) {
            if (Closed()) break; // the callback ended the subscription
            callback(m);
        }
        delivering = false;
        if (Closed()) callback = nullptr;
    }
};

std::string LogSubscription::DroppedNotice(std::size_t dropped) {
    return std::to_string(dropped) + " log messages were dropped because the queue was full";
}

LogSubscription::LogSubscription(Runtime& runtime, Callback callback, std::size_t capacity)
    : m_inbox(std::make_shared<Inbox>()), m_runtime(&runtime) {
    m_inbox->capacity = capacity > 0 ? capacity : 1;
    m_inbox->callback = std::move(callback);
    m_runtimeAlive = runtime.Service<LogSubscriptionAnchor>().alive;
    m_hook = runtime.AddFrameHook(FramePhase::EarlyUpdate, [inbox = m_inbox] { inbox->Deliver(); });
    m_listener = Log::AddListener([inbox = m_inbox](const LogMessage& m) { inbox->Push(m); });
}

LogSubscription::~LogSubscription() {
    Log::RemoveListener(m_listener);
    {
        std::lock_guard<std::mutex> lock(m_inbox->mutex);
        m_inbox->closed = true;
        m_inbox->queue.clear();
    }
    // A writer may hold the inbox a little longer; the callback's captures are released here, on the main
    // thread, unless the callback is running right now (then Deliver lets go of it when it returns).
    if (!m_inbox->delivering) m_inbox->callback = nullptr;
    if (!m_runtimeAlive.expired()) m_runtime->RemoveFrameHook(m_hook);
}

} // namespace engine
