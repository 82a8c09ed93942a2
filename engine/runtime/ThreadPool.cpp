#include "engine/runtime/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/runtime/Log.h"

namespace engine {

ThreadPool::ThreadPool(std::size_t threads) {
    if (threads == 0) threads = std::max<std::size_t>(2, std::thread::hardware_concurrency());
    for (std::size_t i = 0; i < threads; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
    m_timerThread = std::thread([this] { TimerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        m_timerStopping = true;
    }
    m_timerCv.notify_all();
    m_timerThread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    for (auto& t : m_workers) t.join();
}

void ThreadPool::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_one();
}

ThreadPool::TimerToken ThreadPool::PostDelayed(std::chrono::milliseconds delay, std::function<void()> job) {
    TimerToken token{std::make_shared<std::atomic<bool>>(false)};
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        m_timers.push_back({std::chrono::steady_clock::now() + delay, token.cancelled, std::move(job)});
    }
    m_timerCv.notify_all();
    return token;
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("Thread pool job failed: ") + e.what());
        }
    }
}

void ThreadPool::TimerLoop() {
    std::unique_lock<std::mutex> lock(m_timerMutex);
    while (!m_timerStopping) {
        if (m_timers.empty()) {
            m_timerCv.wait(lock);
            continue;
        }
        auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                     [](const Timed& a, const Timed& b) { return a.due < b.due; });
        // A copy: the wait lets go of the lock, and a timer posted meanwhile may move the list's elements.
        const auto due = next->due;
        if (std::chrono::steady_clock::now() < due) {
            m_timerCv.wait_until(lock, due);
            continue;
        }
        Timed t = std::move(*next);
        m_timers.erase(next);
        if (!t.cancelled->load()) {
            auto cancelled = t.cancelled;
            auto job = std::move(t.job);
            Post([cancelled, job = std::move(job)] {
                if (!cancelled->load()) job();
            });
        }
    }
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool;
    return pool;
}

} // namespace engine
