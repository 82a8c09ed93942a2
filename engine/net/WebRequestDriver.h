#pragma once
// Completes the process's engine web requests: one curl multi handle, advanced without blocking by Poll on the
// main thread, which is where every completion then runs. The first request sent while a runtime is current
// makes that runtime call Poll in its EarlyUpdate phase; without a runtime the caller polls.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include <curl/curl.h>

namespace engine {

class WebRequest;

class WebRequestDriver {
public:
    static WebRequestDriver& Instance();

    WebRequestDriver();
    ~WebRequestDriver();
    WebRequestDriver(const WebRequestDriver&) = delete;
    WebRequestDriver& operator=(const WebRequestDriver&) = delete;

    // Moves every request on as far as it can go now and completes the finished ones; never waits.
    void Poll();
    // Waits up to the given time for network activity (or a curl timer), then polls. For callers that must
    // block, and for tests without a frame loop.
    void Wait(std::chrono::milliseconds atMost);
    std::size_t ActiveCount() const { return m_active.size(); }

private:
    friend class WebRequest;
    bool Add(std::shared_ptr<WebRequest> request, std::string& failure);
    void Remove(WebRequest& request); // for Abort: detaches without completing
    void EnsureFramePolling();

    CURLM* m_multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> m_active;
};

} // namespace engine
