/*
 * Moves a scene switch's wait object through its states and exposes it to Lua. ReportProgress may
 * run many times, then Finish ends the wait.
 */
#include "shell/scenes/WaitForLoading.h"

#include "engine/lua/ClassBuilder.h"

void WaitForLoading::Finish(bool completed) {
    // The fields are settled before Complete, so whoever it wakes already sees the final state.
    isLoading = false;
    if (completed) progress = 1.0f;
    Complete();
    // shared_from_this needs an object owned by a shared_ptr, as LoadingManager::LoadScene creates
    // it.
    if (completed && onCompleted) onCompleted(shared_from_this());
}

void WaitForLoading::ReportProgress(float value) {
    progress = value;
    SetProgress(value);
    if (onProgress) onProgress(shared_from_this());
}

void WaitForLoading::Bind(engine::lua::ClassBuilder<WaitForLoading>& c) {
    // As an operation a Lua routine can yield it; it resumes once the switch has ended.
    c.Base<engine::AsyncOperation>();
    c.Property("isLoading", [](const WaitForLoading& w) { return w.isLoading; });
    c.Property("keepWaiting", [](const WaitForLoading& w) { return w.keepWaiting(); });
    c.Property("progress", [](const WaitForLoading& w) { return w.progress; });
    // Scripts can set the callback but not get it back: reading gives null.
    c.Property(
        "onProgress", [](const WaitForLoading&) { return nullptr; },
        [](WaitForLoading& w, Callback callback) { w.onProgress = std::move(callback); });
    c.Property(
        "onCompleted", [](const WaitForLoading&) { return nullptr; },
        [](WaitForLoading& w, Callback callback) { w.onCompleted = std::move(callback); });
}
