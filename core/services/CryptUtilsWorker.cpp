/*
 * Runs a job on the shared pool and keeps its text or error until the poller asks.
 */
#include "core/services/CryptUtilsWorker.h"

#include <exception>

#include "engine/runtime/ThreadPool.h"

void CryptUtilsWorker::Start(Job job) {
    // The exchange lets exactly one caller through, even when two threads call at once.
    if (m_started.exchange(true)) return;
    // The posted task holds this pointer, so the worker outlives its component if needed. The
    // worker must already be owned by a shared_ptr, or this throws.
    std::shared_ptr<CryptUtilsWorker> self = shared_from_this();
    engine::ThreadPool::Shared().Post([self, job = std::move(job)] {
        std::string result;
        std::optional<std::string> error;
        try {
            if (job) result = job();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown error";
        }
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_result = std::move(result);
            self->m_error = std::move(error);
        }
        self->m_finished.store(true, std::memory_order_release);
    });
}

std::string CryptUtilsWorker::Result() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

std::optional<std::string> CryptUtilsWorker::Error() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}
