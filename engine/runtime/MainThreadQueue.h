#pragma once
// Work handed from other threads to the main thread; the frame loop drains it once per frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    // Runs what was queued before the call; jobs posted meanwhile wait for the next drain.
    void Drain() {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            jobs.swap(m_jobs);
        }
        for (auto& j : jobs) j();
    }
    bool Empty() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs.empty();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_jobs;
};

} // namespace engine
