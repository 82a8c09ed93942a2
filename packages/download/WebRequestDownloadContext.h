#pragma once
// What the downloads of one runtime share: the watchdog interval and the count of running downloads that keeps
// the screen awake and the app running in the background until the last of them ends.
// A per-runtime service; downloads take its shared state when they are made (on the main thread).
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/promise/PromiseDispatcher.h"

class WebRequestDownloadContext {
public:
    struct Shared {
        std::mutex mutex;
        int running = 0;
        // How long a request may wait for its response, and a body for its next bytes.
        std::chrono::milliseconds timeout{30000};
        std::shared_ptr<engine::PromiseDispatcher::Link> mainThread;
    };

    WebRequestDownloadContext();

    // The current runtime's shared state; a fresh one (default interval) when no runtime runs.
    static std::shared_ptr<Shared> Current();
    // Sets the interval for downloads made from now on in the current runtime.
    static void SetTimeout(std::chrono::milliseconds timeout);

    // A download began or ended; the switches change on the main thread when the count leaves or reaches 0.
    static void Began(const std::shared_ptr<Shared>& shared);
    static void Ended(const std::shared_ptr<Shared>& shared);

private:
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
