/*
 * Drives HTTP transfers on one thread. Callers only queue commands under the mutex and wake the
 * thread; each round then applies the commands, lets curl work, settles finished and overdue
 * transfers, and sleeps until something is due. A transfer sits in m_active while its handle is
 * attached, and that shared pointer keeps it alive for curl's callbacks. It leaves through Finish,
 * or through the destructor once the thread has been joined.
 */
#include "engine/net/HttpClientLoop.h"

#include <algorithm>
#include <chrono>

#include "engine/net/CurlGlobal.h"
#include "engine/net/HttpTransfer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/ThreadPool.h"

namespace engine {
namespace {

// Lives outside the loop object, so IsAvailable can be asked without creating the loop and after
// its destruction.
std::atomic<bool> g_loopAvailable{true};

// The longest the loop sleeps when nothing is due: curl's own timers and the wake-up cut it short anyway.
constexpr int IDLE_WAIT_MS = 1000;

} // namespace

HttpClientLoop& HttpClientLoop::Shared() {
    static HttpClientLoop loop;
    return loop;
}

bool HttpClientLoop::IsAvailable() { return g_loopAvailable.load(); }

HttpClientLoop::HttpClientLoop() {
    // The pool must outlive the loop, whose completions it runs: made first, it is destroyed last.
    ThreadPool::Shared();
    CurlGlobal::EnsureInitialised();
    m_multi = curl_multi_init();
    // Started last, because Run uses m_multi straight away.
    m_thread = std::thread([this] { Run(); });
}

HttpClientLoop::~HttpClientLoop() {
    g_loopAvailable = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    // A wake-up sent while the thread is not polling makes its next poll return at once, so the
    // stop flag is seen without waiting out the sleep.
    curl_multi_wakeup(m_multi);
    m_thread.join();
    // The thread has ended, so m_active can be walked here without a lock.
    for (auto& [easy, transfer] : m_active) {
        curl_multi_remove_handle(m_multi, easy);
        transfer->CloseHandle();
    }
    m_active.clear();
    curl_multi_cleanup(m_multi);
}

void HttpClientLoop::Push(CommandKind kind, std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        m_commands.push_back({kind, std::move(transfer)});
    }
    // The one multi call that curl allows from another thread while the handle is in use.
    curl_multi_wakeup(m_multi);
}

void HttpClientLoop::Start(std::shared_ptr<HttpTransfer> transfer) { Push(CommandKind::Start, std::move(transfer)); }
void HttpClientLoop::Cancel(std::shared_ptr<HttpTransfer> transfer) { Push(CommandKind::Cancel, std::move(transfer)); }
void HttpClientLoop::Resume(std::shared_ptr<HttpTransfer> transfer) { Push(CommandKind::Resume, std::move(transfer)); }

void HttpClientLoop::RunCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole queue in one swap frees the mutex before any transfer code runs; that
        // code could otherwise deadlock by queuing a command itself.
        commands.swap(m_commands);
    }
    for (auto& command : commands) {
        auto& transfer = command.transfer;
        switch (command.kind) {
        case CommandKind::Start: {
            std::string error;
            CURL* easy = transfer->OpenHandle(error);
            if (!easy) {
                // A transfer aborted while its Start was still queued is not reported as a
                // failure.
                if (!transfer->IsAborted()) transfer->FailBeforeStart(HttpClientError::Unknown, error);
                break;
            }
            CURLMcode added = curl_multi_add_handle(m_multi, easy);
            if (added != CURLM_OK) {
                transfer->FailBeforeStart(HttpClientError::Unknown, curl_multi_strerror(added));
                transfer->CloseHandle();
                break;
            }
            m_active[easy] = transfer;
            break;
        }
        case CommandKind::Cancel: {
            CURL* easy = transfer->Handle();
            // A transfer that never got attached, or has already finished, is not in m_active, and
            // the command does nothing.
            if (easy && m_active.count(easy)) Finish(easy);
            break;
        }
        case CommandKind::Resume: {
            CURL* easy = transfer->Handle();
            // Resuming hands curl's held bytes to the write callback at once, which takes the exchange's lock:
            // so no lock may be held here.
            if (easy && m_active.count(easy) && transfer->TakeResumeRequest()) curl_easy_pause(easy, CURLPAUSE_CONT);
            break;
        }
        }
    }
}

void HttpClientLoop::Finish(CURL* easy) {
    auto it = m_active.find(easy);
    if (it == m_active.end()) return;
    auto transfer = it->second; // keeps the exchange alive until its handle is gone
    m_active.erase(it);
    // The handle must leave the multi handle before it is closed.
    curl_multi_remove_handle(m_multi, easy);
    transfer->CloseHandle();
}

int HttpClientLoop::NextWaitMs() {
    auto now = std::chrono::steady_clock::now();
    long long wait = IDLE_WAIT_MS;
    for (auto& [easy, transfer] : m_active) {
        auto deadline = transfer->ResponseDeadline();
        if (!deadline) continue;
        // The cast drops fractions, so one is added to wake after the deadline and not just before
        // it: 0.4 ms left gives 1, 1.6 ms gives 2. A deadline long past goes negative and is
        // raised to 0 below.
        long long left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - now).count() + 1;
        wait = std::min(wait, std::max(0LL, left));
    }
    return static_cast<int>(wait);
}

void HttpClientLoop::Run() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) return;
        }
        RunCommands();
        // A copy of the size that other threads can read, since m_active itself has no lock.
        m_activeCount = m_active.size();

        int running = 0;
        curl_multi_perform(m_multi, &running);

        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Copied out now, because the message may not outlive the removal of its handle.
            CURLcode code = message->data.result;
            auto it = m_active.find(easy);
            if (it == m_active.end()) continue;
            auto transfer = it->second;
            if (transfer->OnDone(code) == HttpTransfer::Outcome::FollowRedirect) {
                // A finished handle does not start again by itself; taking it out and adding it
                // back begins the next hop. It stays in m_active throughout.
                curl_multi_remove_handle(m_multi, easy);
                curl_multi_add_handle(m_multi, easy);
            } else {
                Finish(easy);
            }
        }

        auto now = std::chrono::steady_clock::now();
        // Collected first, because Finish erases from m_active and would invalidate the iteration.
        std::vector<CURL*> late;
        for (auto& [easy, transfer] : m_active) {
            auto deadline = transfer->ResponseDeadline();
            if (deadline && now >= *deadline) late.push_back(easy);
        }
        for (CURL* easy : late) {
            auto transfer = m_active[easy];
            transfer->OnResponseTimeout();
            Finish(easy);
        }
        m_activeCount = m_active.size();

        // Unlike curl_multi_wait, this sleeps even when there are no sockets to watch.
        curl_multi_poll(m_multi, nullptr, 0, NextWaitMs(), nullptr);
    }
}

} // namespace engine
