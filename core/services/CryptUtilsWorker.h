#pragma once
// One background job of CryptUtils: runs on the shared thread pool and is polled from the main thread.
// The result is written before the finished flag is raised, so a poller that sees the flag sees the result.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class CryptUtilsWorker : public std::enable_shared_from_this<CryptUtilsWorker> {
public:
    using Job = std::function<std::string()>;

    // Runs the job once; later calls do nothing.
    void Start(Job job);
    bool IsStarted() const { return m_started.load(); }
    bool IsAlive() const { return m_started.load() && !m_finished.load(std::memory_order_acquire); }
    bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Valid once finished: the job's answer, or the message of what it threw.
    std::string Result() const;
    std::optional<std::string> Error() const;

private:
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
    mutable std::mutex m_mutex;
    std::string m_result;
    std::optional<std::string> m_error;
};
