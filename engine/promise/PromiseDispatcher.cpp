#include "engine/promise/PromiseDispatcher.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

std::mutex g_handlerMutex;
PromiseDispatcher::UnhandledHandler g_unhandled;

} // namespace

PromiseDispatcher::PromiseDispatcher() { m_link->mainThread.store(std::this_thread::get_id()); }

PromiseDispatcher::~PromiseDispatcher() {
    std::lock_guard<std::mutex> lock(m_link->mutex);
    m_link->queue = nullptr;
}

void PromiseDispatcher::Attach(Runtime& runtime) {
    if (m_attached) return;
    m_attached = true;
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->queue = &runtime.MainThread();
    }
    m_link->mainThread.store(std::this_thread::get_id());
    // The frame loop runs on the main thread by definition; follow it should the runner move.
    std::weak_ptr<Link> weak = m_link;
    runtime.AddFrameHook(FramePhase::EarlyUpdate, [weak] {
        if (auto link = weak.lock()) link->mainThread.store(std::this_thread::get_id());
    }, -1000);
}

std::shared_ptr<PromiseDispatcher::Link> PromiseDispatcher::CurrentLink() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    auto& dispatcher = rt->Service<PromiseDispatcher>();
    dispatcher.Attach(*rt);
    return dispatcher.m_link;
}

void PromiseDispatcher::Dispatch(const std::shared_ptr<Link>& link, std::function<void()> job) {
    if (!link || link->mainThread.load() == std::this_thread::get_id()) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->queue) {
            link->queue->Post(std::move(job));
            return;
        }
    }
    // The runtime is gone: settle at once, as without a runtime. Dropping the settlement would leave the
    // promise pending for good, its chain holding itself alive.
    job();
}

void PromiseDispatcher::SetUnhandledRejectionHandler(UnhandledHandler handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_unhandled = std::move(handler);
}

void PromiseDispatcher::ReportUnhandled(const PromiseError& error) {
    UnhandledHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        handler = g_unhandled;
    }
    if (handler) {
        try {
            handler(error);
            return;
        } catch (...) {
            // A broken handler must not hide the rejection: fall back to the log.
        }
    }
    Log::Error("Unhandled promise rejection: " + error.message());
}

} // namespace engine
