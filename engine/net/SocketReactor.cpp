/*
 * Runs one thread that waits in epoll and passes each event to the object registered under its id.
 * Arm and Forget change the registrations from other threads under the mutex, while the loop holds
 * it only to look a target up. Targets are held weakly, so a registration does not keep a socket
 * alive.
 */
#include "engine/net/SocketReactor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

#include "engine/runtime/ThreadPool.h"

namespace engine {
namespace {
// NewId counts from 1, so no socket gets this id.
constexpr std::uint64_t WAKE_ID = 0;
}

SocketReactor& SocketReactor::Shared() {
    static SocketReactor reactor;
    return reactor;
}

SocketReactor::SocketReactor() {
    ThreadPool::Shared(); // made first so that it outlives the reactor, whose completions it runs
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = WAKE_ID;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
    m_thread = std::thread([this] { Run(); });
}

SocketReactor::~SocketReactor() {
    m_stopping = true;
    std::uint64_t one = 1;
    // The loop waits without a time-out, so the flag alone would not be noticed; this write wakes
    // it.
    ssize_t written = write(m_wake, &one, sizeof one);
    (void)written;
    m_thread.join();
    close(m_wake);
    close(m_epoll);
}

bool SocketReactor::Arm(std::uint64_t id, int fd, std::uint32_t events, const std::shared_ptr<Pollable>& target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    epoll_event event{};
    event.events = events | EPOLLONESHOT | EPOLLRDHUP;
    event.data.u64 = id;
    bool known = m_added.count(id) > 0;
    // A one-shot registration that has fired stays in epoll disabled, so re-arming must modify it;
    // adding it again would fail.
    if (epoll_ctl(m_epoll, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event) != 0) return false;
    m_added[id] = true;
    m_targets[id] = target;
    return true;
}

void SocketReactor::Forget(std::uint64_t id, int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_added.erase(id)) epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_targets.erase(id);
}

void SocketReactor::Run() {
    epoll_event events[64];
    while (!m_stopping) {
        int count = epoll_wait(m_epoll, events, 64, -1);
        if (count < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < count; ++i) {
            std::uint64_t id = events[i].data.u64;
            if (id == WAKE_ID) {
                std::uint64_t value = 0;
                ssize_t got = read(m_wake, &value, sizeof value);
                (void)got;
                continue;
            }
            // Declared outside the lock because releasing the last reference can destroy the
            // socket, whose destructor calls Forget and takes the same mutex.
            std::shared_ptr<Pollable> target;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                auto it = m_targets.find(id);
                if (it != m_targets.end()) target = it->second.lock();
            }
            if (target) target->OnReady(events[i].events);
        }
    }
}

} // namespace engine
