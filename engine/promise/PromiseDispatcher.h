#pragma once
// Where promises settle: on the main thread. A per-runtime service that knows the main thread and hands
// settlements made on other threads to the runtime's main-thread queue, and the report of rejections that
// nobody handled.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/promise/PromiseError.h"

namespace engine {

class MainThreadQueue;
class Runtime;

class PromiseDispatcher {
public:
    // Shared with every promise of the runtime; outlives the runtime safely (the queue is cleared).
    struct Link {
        std::mutex mutex;
        MainThreadQueue* queue = nullptr;
        std::atomic<std::thread::id> mainThread;
    };

    PromiseDispatcher();
    ~PromiseDispatcher();
    PromiseDispatcher(const PromiseDispatcher&) = delete;
    PromiseDispatcher& operator=(const PromiseDispatcher&) = delete;

    // The link of the current runtime, or null when none runs; call on the main thread.
    static std::shared_ptr<Link> CurrentLink();

    // Runs job now when called on the link's main thread (or without a link), otherwise queues it for the
    // main thread's next drain. Once the runtime is gone, jobs from other threads are dropped.
    static void Dispatch(const std::shared_ptr<Link>& link, std::function<void()> job);

    // A rejection reached the end of its chain unhandled. Logged as an error unless a handler is set.
    using UnhandledHandler = std::function<void(const PromiseError&)>;
    static void SetUnhandledRejectionHandler(UnhandledHandler handler);
    static void ReportUnhandled(const PromiseError& error);

private:
    void Attach(Runtime& runtime);

    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    bool m_attached = false;
};

} // namespace engine
