/*
 * Helpers for the network tests: they turn callback-driven requests into blocking calls, run a
 * server that answers once and then holds the connection open, and make repeatable test data.
 * Fetch chains reads from one callback to the next until a read comes back empty, while the
 * calling thread waits on a condition variable. Both sides exchange their results under one mutex.
 */
#include "NetTestSupport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Log.h"
#include "tests/support/Loopback.h"

namespace nettest {
namespace {

// The network code logs every failure it is shown; the tests provoke many on purpose.
struct QuietLog : ::testing::Environment {
    void SetUp() override { engine::Log::SetConsoleEcho(false); }
};
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object and deletes it.
[[maybe_unused]] auto* const QUIET = ::testing::AddGlobalTestEnvironment(new QuietLog);

} // namespace

bool Drive(const std::shared_ptr<engine::WebRequest>& request, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!request->isDone && std::chrono::steady_clock::now() < deadline)
        engine::WebRequestDriver::Instance().Wait(20ms);
    // Read again after the loop, so a request that finishes during the last wait still counts as
    // done.
    return request->isDone;
}

Fetched Fetch(const std::shared_ptr<engine::HttpClientRequest>& request, std::size_t readSize,
              std::chrono::milliseconds timeout) {
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        Fetched result;
        bool finished = false;
        std::function<void()> readNext;
    };
    // The callbacks own the state as well, since after a timeout they may still run when Fetch has
    // returned.
    auto state = std::make_shared<State>();
    auto finish = [state] {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->finished = true;
            state->readNext = nullptr; // breaks the loop's self-reference
        }
        state->done.notify_all();
    };
    request->BeginGetResponse([state, finish, readSize](std::shared_ptr<engine::HttpClientResponse> response) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->result.response = response;
        }
        if (response->Failed()) {
            finish();
            return;
        }
        std::weak_ptr<engine::HttpClientResponse> weak = response;
        state->readNext = [state, finish, weak, readSize] {
            auto live = weak.lock();
            if (!live) return;
            live->BeginRead(readSize, [state, finish](std::vector<std::uint8_t> bytes, const std::string& error,
                                                      bool endOfStream) {
                // Chosen under the lock but called after its release: finish takes the same
                // non-recursive mutex, so calling it with the lock held would deadlock.
                std::function<void()> next;
                {
                    std::lock_guard<std::mutex> lock(state->mutex);
                    state->result.reads++;
                    state->result.body.append(bytes.begin(), bytes.end());
                    state->result.readError = error;
                    state->result.endOfStream = endOfStream;
                    // An empty read ends the loop, be it the end of the stream or an error, and
                    // its error and end flag are the ones Fetch returns.
                    if (bytes.empty()) {
                        next = nullptr;
                    } else {
                        next = state->readNext;
                    }
                }
                if (next)
                    next();
                else
                    finish();
            });
        };
        // A copy, because the reads may finish on another thread and clear readNext while this
        // call is still running.
        auto first = state->readNext;
        first();
    });
    std::unique_lock<std::mutex> lock(state->mutex);
    state->done.wait_for(lock, timeout, [&] { return state->finished; });
    state->result.completed = state->finished;
    return state->result;
}

StallingServer::StallingServer(std::string answer) : m_answer(std::move(answer)) {
    m_listener = test_support::ListenOnLoopback(4, m_port);
    m_thread = std::thread([this] {
        int connection = accept(m_listener, nullptr, nullptr);
        if (connection < 0) return;
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate makes a Release that came before this wait count too.
        m_released.wait(lock, [this] { return m_release; });
        close(connection);
    });
}

StallingServer::~StallingServer() {
    // Release frees a thread that holds a connection, shutdown one still in accept. The listener
    // is closed after join, so the thread cannot accept on a descriptor number already reused.
    Release();
    shutdown(m_listener, SHUT_RDWR); // ends an accept that never got a connection
    if (m_thread.joinable()) m_thread.join();
    close(m_listener);
}

void StallingServer::Release() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
    }
    m_released.notify_all();
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    // One seed gives the same sequence on every run, so a test can rebuild the expected bytes
    // instead of keeping them.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(generator() & 0xff);
    return bytes;
}

} // namespace nettest
