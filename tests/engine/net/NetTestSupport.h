#pragma once
// Helpers for the network tests: waiting for completions that arrive on pool threads, driving engine web
// requests without a frame loop, and fetching with the platform client synchronously.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HttpClientRequest.h"
#include "engine/net/WebRequest.h"
#include "tests/support/Loopback.h"
#include "tests/support/WaitLimit.h"

namespace nettest {

using namespace std::chrono_literals;

// A count of events and what they carried, safe to touch from any thread.
class Signal {
public:
    // Notifies under the lock: a waiter that wakes may destroy the signal as soon as the lock is free.
    void Notify() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    bool WaitFor(int count, std::chrono::milliseconds timeout = test_support::HANG_LIMIT) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_count >= count; });
    }
    int Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// Polls the web request driver (waiting on its sockets) until the request is done or the time is up.
bool Drive(const std::shared_ptr<engine::WebRequest>& request, std::chrono::milliseconds timeout = test_support::HANG_LIMIT);

struct Fetched {
    std::shared_ptr<engine::HttpClientResponse> response;
    std::string body;
    std::string readError;
    bool endOfStream = false;
    int reads = 0;
    bool completed = false; // false when the wait timed out
};

// Sends the request, reads the whole body in reads of readSize and waits for the end.
Fetched Fetch(const std::shared_ptr<engine::HttpClientRequest>& request, std::size_t readSize = 64 * 1024,
              std::chrono::milliseconds timeout = test_support::HANG_LIMIT);

// Accepts one connection on 127.0.0.1, reads its request, writes a fixed text and holds the connection open
// until Release (or destruction) closes it.
class StallingServer {
public:
    explicit StallingServer(std::string answer);
    ~StallingServer();
    int Port() const { return m_port; }
    void Release();

private:
    std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::thread m_thread;
};

// A TCP port on 127.0.0.1 that nothing listens on (bound, then closed).
using test_support::UnusedPort;

std::string RandomBytes(std::size_t size, std::uint32_t seed = 1);

} // namespace nettest
