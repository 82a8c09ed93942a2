/*
 * Keeps a count of running downloads under one mutex and posts a call to the main thread when that
 * count leaves or reaches 0. The posted calls hold the shared state themselves, so it outlives the
 * service if it must. Each Began needs one matching Ended.
 */
#include "packages/download/WebRequestDownloadContext.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Screen.h"

namespace {

// Puts the switches where the count says they belong; run on the main thread, in any order.
void ApplySwitches(const std::shared_ptr<WebRequestDownloadContext::Shared>& shared) {
    // Reads the count when it runs, not when it was posted: if a download begins before the call
    // posted by Ended has run, both calls see 1 and leave the switches on.
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        running = shared->running > 0;
    }
    engine::Screen::SetSleepTimeout(running ? engine::Screen::NEVER_SLEEP : engine::Screen::SYSTEM_SETTING);
    engine::Application::SetRunInBackground(running);
}

} // namespace

WebRequestDownloadContext::WebRequestDownloadContext() { m_shared->mainThread = engine::PromiseDispatcher::CurrentLink(); }

std::shared_ptr<WebRequestDownloadContext::Shared> WebRequestDownloadContext::Current() {
    engine::Runtime* rt = engine::Runtime::Current();
    // Without a runtime each call makes a separate state, whose mainThread link is empty.
    if (!rt) return std::make_shared<Shared>();
    return rt->Service<WebRequestDownloadContext>().m_shared;
}

void WebRequestDownloadContext::SetTimeout(std::chrono::milliseconds timeout) {
    auto shared = Current();
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->timeout = timeout;
}

void WebRequestDownloadContext::Began(const std::shared_ptr<Shared>& shared) {
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // Goes on only from 0 to 1. The block frees the mutex before the dispatch, because
        // ApplySwitches locks it again and it is not recursive.
        if (shared->running++ > 0) return;
    }
    engine::PromiseDispatcher::Dispatch(shared->mainThread, [shared] { ApplySwitches(shared); });
}

void WebRequestDownloadContext::Ended(const std::shared_ptr<Shared>& shared) {
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        // From 2 to 1 it returns, from 1 to 0 it posts; an extra call at 0 changes nothing, so the
        // count does not go negative.
        if (shared->running <= 0 || --shared->running > 0) return;
    }
    engine::PromiseDispatcher::Dispatch(shared->mainThread, [shared] { ApplySwitches(shared); });
}
