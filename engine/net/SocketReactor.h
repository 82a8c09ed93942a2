#pragma once
// One epoll thread that tells non-blocking sockets when they are ready; the sockets do their own I/O and hand
// completions to the thread pool. Registrations are one-shot: a socket re-arms when it still has work.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace engine {

class SocketReactor {
public:
    class Pollable {
    public:
        virtual ~Pollable() = default;
        // Runs on the reactor thread with no reactor lock held.
        virtual void OnReady(std::uint32_t events) = 0;
    };

    static SocketReactor& Shared();
    SocketReactor();
    ~SocketReactor();
    SocketReactor(const SocketReactor&) = delete;
    SocketReactor& operator=(const SocketReactor&) = delete;

    // Watches fd for the epoll events given (EPOLLIN, EPOLLOUT), once; false when epoll refuses.
    bool Arm(std::uint64_t id, int fd, std::uint32_t events, const std::shared_ptr<Pollable>& target);
    // Stops watching; call before closing fd.
    void Forget(std::uint64_t id, int fd);
    std::uint64_t NewId() { return m_nextId.fetch_add(1); }

private:
    void Run();

    int m_epoll = -1;
    int m_wake = -1;
    std::atomic<std::uint64_t> m_nextId{1};
    std::mutex m_mutex;
    std::unordered_map<std::uint64_t, std::weak_ptr<Pollable>> m_targets;
    std::unordered_map<std::uint64_t, bool> m_added; // fds known to epoll, by id
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace engine
