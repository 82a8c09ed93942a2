/*
 * Worker threads take jobs from one first-in, first-out queue, while a separate timer thread
 * sleeps until the earliest delayed job is due and then posts it to that queue. The queue and the
 * timer list each have their own mutex and condition variable. Tokens refer weakly to the timer
 * list, so they don't keep it alive. Shutdown stops the timer thread first and then lets the
 * workers empty the queue.
 */
#include "engine/runtime/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "engine/runtime/Log.h"

namespace engine {

ThreadPool::ThreadPool(std::size_t threads) {
    // hardware_concurrency may answer 0 when the count is unknown; the lower bound turns that into
    // 2. Eight cores give 8 workers.
    if (threads == 0) threads = std::max<std::size_t>(2, std::thread::hardware_concurrency());
    for (std::size_t i = 0; i < threads; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
    m_timerThread = std::thread([this] { TimerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(m_timers->mutex);
        // Set under the lock, so the timer thread can't miss it between testing the flag and going
        // to sleep. Timers still in the list are dropped without running.
        m_timers->stopping = true;
    }
    m_timers->cv.notify_all();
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
    TimerToken token{std::make_shared<std::atomic<bool>>(false), m_timers, std::chrono::steady_clock::now() + delay, 0};
    bool first;
    {
        std::lock_guard<std::mutex> lock(m_timers->mutex);
        // The id keeps keys unique: without it, two timers due at the same instant would collide
        // and emplace would discard the second.
        token.id = ++m_timers->nextId;
        auto at = m_timers->timers.emplace(std::make_pair(token.due, token.id), Timed{token.cancelled, std::move(job)}).first;
        first = at == m_timers->timers.begin();
    }
    // Only a new earliest timer changes how long the timer thread sleeps.
    if (first) m_timers->cv.notify_all();
    return token;
}

void ThreadPool::TimerToken::Cancel() const {
    // A default-constructed token has no flag and nothing to cancel.
    if (!cancelled) return;
    cancelled->store(true); // a timer already handed to a worker checks this before it runs
    std::shared_ptr<TimerList> timers = list.lock();
    if (!timers) return;
    decltype(timers->timers)::node_type dropped;
    {
        std::lock_guard<std::mutex> lock(timers->mutex);
        // Extracting a key that is no longer there gives an empty node, so cancelling twice or
        // after the timer fired is harmless to the list.
        dropped = timers->timers.extract(std::make_pair(due, id));
    }
    // The job (and what it holds) is destroyed here, outside the list's lock.
}

std::size_t ThreadPool::PendingTimers() const {
    std::lock_guard<std::mutex> lock(m_timers->mutex);
    return m_timers->timers.size();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // The wait ends with an empty queue only when stopping, so queued jobs are still run
            // during shutdown.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            // Runs without the lock, so a job may post further jobs and other workers go on
            // meanwhile.
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("Thread pool job failed: ") + e.what());
        }
    }
}

void ThreadPool::TimerLoop() {
    TimerList& list = *m_timers;
    std::unique_lock<std::mutex> lock(list.mutex);
    while (!list.stopping) {
        if (list.timers.empty()) {
            // Each wake-up goes back to the loop's test, which covers spurious wake-ups, stopping
            // and a new earliest timer alike.
            list.cv.wait(lock);
            continue;
        }
        auto next = list.timers.begin();
        // A copy: the wait lets go of the lock, and the timer may be cancelled meanwhile.
        const auto due = next->first.first;
        if (std::chrono::steady_clock::now() < due) {
            list.cv.wait_until(lock, due);
            continue;
        }
        Timed t = std::move(next->second);
        list.timers.erase(next);
        if (!t.cancelled->load()) {
            // Post takes the queue's mutex while the list's mutex is held. Code holding the
            // queue's mutex must therefore never lock the timer list, or the two could deadlock.
            Post([cancelled = std::move(t.cancelled), job = std::move(t.job)] {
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
