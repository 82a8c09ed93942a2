#pragma once
// A fixed set of worker threads running posted jobs; completions of asynchronous I/O run here.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <functional>
#include <map>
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
    struct TimerList;
    // Runs the job once after the delay unless the returned token is cancelled first. Cancelling takes the
    // timer off the pool's list at once (a token may outlive its pool; cancelling it then does nothing).
    struct TimerToken {
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::weak_ptr<TimerList> list;
        std::chrono::steady_clock::time_point due;
        std::uint64_t id = 0;
        void Cancel() const;
    };
    TimerToken PostDelayed(std::chrono::milliseconds delay, std::function<void()> job);

    std::size_t Size() const { return m_workers.size(); }
    // Timers neither due yet nor cancelled.
    std::size_t PendingTimers() const;
    static ThreadPool& Shared();

    struct Timed {
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::function<void()> job;
    };
    // Ordered by due time, then by posting order.
    struct TimerList {
        std::mutex mutex;
        std::condition_variable cv;
        std::map<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>, Timed> timers;
        std::uint64_t nextId = 0;
        bool stopping = false;
    };

private:
    void WorkerLoop();
    void TimerLoop();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;

    const std::shared_ptr<TimerList> m_timers = std::make_shared<TimerList>();
    std::thread m_timerThread;
};

} // namespace engine
