#pragma once
// A fixed set of worker threads running posted jobs; completions of asynchronous I/O run here.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads = 0); // 0: one per core, at least 2
    ~ThreadPool();                                // runs the queued jobs, then joins
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Post(std::function<void()> job);
    // Runs the job once after the delay unless the returned token is cancelled first.
    struct TimerToken {
        std::shared_ptr<std::atomic<bool>> cancelled;
        void Cancel() const { if (cancelled) cancelled->store(true); }
    };
    TimerToken PostDelayed(std::chrono::milliseconds delay, std::function<void()> job);

    std::size_t Size() const { return m_workers.size(); }
    static ThreadPool& Shared();

private:
    void WorkerLoop();
    void TimerLoop();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;

    struct Timed {
        std::chrono::steady_clock::time_point due;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::function<void()> job;
    };
    std::mutex m_timerMutex;
    std::condition_variable m_timerCv;
    std::vector<Timed> m_timers;
    bool m_timerStopping = false;
    std::thread m_timerThread;
};

} // namespace engine
