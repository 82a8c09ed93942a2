/*
 * Implements a non-blocking TCP socket whose operations finish through callbacks on the thread
 * pool. The public object forwards to a shared State, which resolves the host on the pool, tries
 * the addresses in turn and then keeps at most one send and one receive pending. Each operation
 * arms the reactor, whose thread calls OnReady to do the actual I/O, collect completions and arm
 * again for what is left. State's mutex guards all of this, and callbacks run without it, so they
 * may call back into the socket. Close is final: later calls return without a callback.
 */
#include "engine/net/TcpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine/net/SocketError.h"
#include "engine/net/SocketReactor.h"
#include "engine/runtime/ThreadPool.h"

namespace engine {

// Must be owned by a shared_ptr, since queued completions and reactor registrations are made from
// shared_from_this.
class TcpSocket::State : public SocketReactor::Pollable, public std::enable_shared_from_this<TcpSocket::State> {
public:
    State() : m_id(SocketReactor::Shared().NewId()) {}
    ~State() override { CloseFd(); }

    void Connect(const std::string& host, int port, ConnectCallback callback);
    void Send(std::vector<std::uint8_t> bytes, SendCallback callback);
    void Receive(std::size_t maxBytes, ReceiveCallback callback);
    void Close();
    bool Connected() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connected && !m_closed;
    }
    bool Closed() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

    void OnReady(std::uint32_t events) override;

private:
    struct SendOp {
        std::vector<std::uint8_t> bytes;
        // Bytes the kernel has already accepted; also the count reported to the callback, on
        // failure too.
        std::size_t offset = 0;
        SendCallback callback;
    };
    struct ReceiveOp {
        std::size_t maxBytes;
        ReceiveCallback callback;
    };

    void Deliver(std::function<void()> job);
    void Resolved(addrinfo* list, int resolveError);
    // Tries the next resolved address; must hold m_mutex. Answers the connect's completion when it ended.
    std::function<void()> TryNextAddressLocked(int lastError);
    std::function<void()> FinishConnectLocked(const std::string& error);
    void ArmLocked();
    void CloseFd();

    // Taken before the reactor's own mutex when arming or forgetting. The reactor calls OnReady
    // with its mutex released, so the two are not taken in the opposite order.
    mutable std::mutex m_mutex;
    // Stays the same while m_fd changes from one address attempt to the next.
    const std::uint64_t m_id;
    int m_fd = -1;
    bool m_closed = false;
    bool m_connected = false;
    bool m_connecting = false;
    std::vector<sockaddr_storage> m_addresses;
    std::vector<socklen_t> m_addressLengths;
    // Index of the address to try next, kept between calls because an attempt may end later, in
    // OnReady.
    std::size_t m_nextAddress = 0;
    ConnectCallback m_connectCallback;
    std::optional<SendOp> m_send;
    std::optional<ReceiveOp> m_receive;
};

void TcpSocket::State::Deliver(std::function<void()> job) {
    // Keeps the state alive until the job has run, even if the owning TcpSocket is gone by then.
    auto self = shared_from_this();
    ThreadPool::Shared().Post([self, job = std::move(job)] {
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            // Checked when the job runs, not when it is queued, so a completion still waiting at
            // the time of Close is dropped.
            if (self->m_closed) return;
        }
        job();
    });
}

void TcpSocket::State::Connect(const std::string& host, int port, ConnectCallback callback) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || !callback) return;
        if (m_connecting || m_connected) {
            const char* error = m_connected ? SocketError::IS_CONNECTED : SocketError::ALREADY_IN_PROGRESS;
            Deliver([callback = std::move(callback), error] { callback(error); });
            return;
        }
        // Set before the lookup starts, so a second Connect during name resolution is answered
        // with ALREADY_IN_PROGRESS.
        m_connecting = true;
        m_connectCallback = std::move(callback);
    }
    if (port < 0 || port > 65535) {
        // The mutex is not recursive, so the block above had to release it first. The callback is
        // already stored, which lets this error take the same way out as any other.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto job = FinishConnectLocked(SocketError::Name(EINVAL));
        if (job) Deliver(std::move(job));
        return;
    }
    // Name resolution blocks, so it runs on the pool rather than on the caller's thread.
    std::weak_ptr<State> weak = weak_from_this();
    // Holds only a weak reference while queued, so a socket dropped in the meantime is not kept
    // alive for a lookup nobody needs.
    ThreadPool::Shared().Post([weak, host, port] {
        auto self = weak.lock();
        if (!self || self->Closed()) return;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        // Runs without m_mutex, so Close and the state queries do not wait for a slow lookup.
        int error = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
        self->Resolved(list, error);
        if (list) freeaddrinfo(list);
    });
}

void TcpSocket::State::Resolved(addrinfo* list, int resolveError) {
    std::function<void()> job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return;
        if (resolveError != 0 || !list) {
            job = FinishConnectLocked(SocketError::UNRESOLVED_HOST);
        } else {
            for (addrinfo* entry = list; entry; entry = entry->ai_next) {
                sockaddr_storage storage{};
                // The list is freed as soon as Resolved returns, so the addresses are copied.
                // sockaddr_storage fits both IPv4 and IPv6, and the true length is kept beside it
                // for connect.
                std::memcpy(&storage, entry->ai_addr, entry->ai_addrlen);
                m_addresses.push_back(storage);
                m_addressLengths.push_back(entry->ai_addrlen);
            }
            job = TryNextAddressLocked(EHOSTUNREACH);
        }
    }
    if (job) Deliver(std::move(job));
}

// Goes on from m_nextAddress until an attempt succeeds, is in progress or the list runs out. If a
// host has two addresses and the first refuses, OnReady calls this again with ECONNREFUSED and the
// second is tried. Only the last error reaches the callback.
std::function<void()> TcpSocket::State::TryNextAddressLocked(int lastError) {
    while (m_nextAddress < m_addresses.size()) {
        // The previous descriptor must leave the reactor first: the new one uses the same id, and
        // Arm would otherwise try to modify a descriptor epoll does not know.
        CloseFd();
        const auto& address = m_addresses[m_nextAddress];
        socklen_t length = m_addressLengths[m_nextAddress];
        ++m_nextAddress;
        int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int one = 1;
        // Turns off Nagle's algorithm, so small writes are not held back to be joined with later
        // ones.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_fd = fd;
        int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
        if (result == 0) return FinishConnectLocked({});
        if (errno == EINPROGRESS) {
            // The empty job means the connect has not ended; OnReady finishes it once the socket
            // becomes writable or fails.
            if (SocketReactor::Shared().Arm(m_id, m_fd, EPOLLOUT, shared_from_this())) return {};
            lastError = errno;
            continue;
        }
        lastError = errno;
    }
    CloseFd();
    return FinishConnectLocked(SocketError::Name(lastError));
}

// Ends the attempt either way, with an empty error meaning connected. Clearing the addresses and
// the index lets a new Connect after a failure start from a fresh list.
std::function<void()> TcpSocket::State::FinishConnectLocked(const std::string& error) {
    m_connecting = false;
    m_connected = error.empty();
    m_addresses.clear();
    m_addressLengths.clear();
    m_nextAddress = 0;
    auto callback = std::move(m_connectCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_connectCallback = nullptr;
    if (!callback) return {};
    return [callback = std::move(callback), error] { callback(error); };
}

void TcpSocket::State::Send(std::vector<std::uint8_t> bytes, SendCallback callback) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed || !callback) return;
    if (!m_connected) {
        Deliver([callback = std::move(callback)] { callback(SocketError::NOT_CONNECTED, 0); });
        return;
    }
    if (m_send) {
        Deliver([callback = std::move(callback)] { callback(SocketError::ALREADY_IN_PROGRESS, 0); });
        return;
    }
    // With nothing to write there is no need to wait for the reactor, so success is reported
    // straight away.
    if (bytes.empty()) {
        Deliver([callback = std::move(callback)] { callback({}, 0); });
        return;
    }
    m_send = SendOp{std::move(bytes), 0, std::move(callback)};
    ArmLocked();
}

void TcpSocket::State::Receive(std::size_t maxBytes, ReceiveCallback callback) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed || !callback) return;
    if (!m_connected) {
        Deliver([callback = std::move(callback)] { callback(SocketError::NOT_CONNECTED, {}); });
        return;
    }
    if (m_receive) {
        Deliver([callback = std::move(callback)] { callback(SocketError::ALREADY_IN_PROGRESS, {}); });
        return;
    }
    // At least one byte is asked for, because a zero-length read would return 0 and look like the
    // end of the stream.
    m_receive = ReceiveOp{std::max<std::size_t>(1, maxBytes), std::move(callback)};
    ArmLocked();
}

// Arming replaces the whole event mask, so both directions are worked out together; a Send that
// asked for EPOLLOUT alone would silence a pending receive.
void TcpSocket::State::ArmLocked() {
    if (m_fd < 0) return;
    std::uint32_t events = 0;
    if (m_connecting || m_send) events |= EPOLLOUT;
    if (m_receive) events |= EPOLLIN;
    if (events) SocketReactor::Shared().Arm(m_id, m_fd, events, shared_from_this());
}

void TcpSocket::State::OnReady(std::uint32_t events) {
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || m_fd < 0) return;
        // epoll reports these two whether asked for or not. Pending operations are then tried
        // anyway, so that the system call itself yields the error to report.
        const bool failed = (events & (EPOLLERR | EPOLLHUP)) != 0;

        if (m_connecting) {
            if (!(events & EPOLLOUT) && !failed) {
                ArmLocked();
                return;
            }
            int error = 0;
            socklen_t length = sizeof error;
            // A non-blocking connect leaves its result here; becoming writable alone does not mean
            // it succeeded.
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
            auto job = error == 0 ? FinishConnectLocked({}) : TryNextAddressLocked(error);
            if (job) jobs.push_back(std::move(job));
        } else {
            if (m_send && (events & EPOLLOUT || failed)) {
                while (m_send->offset < m_send->bytes.size()) {
                    // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a
                    // SIGPIPE that could end the process.
                    ssize_t sent = ::send(m_fd, m_send->bytes.data() + m_send->offset,
                                          m_send->bytes.size() - m_send->offset, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0) {
                        m_send->offset += static_cast<std::size_t>(sent);
                        continue;
                    }
                    if (sent < 0 && errno == EINTR) continue;
                    // The kernel's buffer is full. If 4 of 10 bytes went out, offset stays at 4,
                    // ArmLocked below asks for EPOLLOUT again and the next call sends from byte 4.
                    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    std::string error = SocketError::Name(sent < 0 ? errno : EPIPE);
                    std::size_t count = m_send->offset;
                    auto callback = std::move(m_send->callback);
                    m_send.reset();
                    jobs.push_back([callback = std::move(callback), error, count] { callback(error, count); });
                    break;
                }
                // The error branch above has already reset m_send, so it must be tested again
                // before use.
                if (m_send && m_send->offset == m_send->bytes.size()) {
                    std::size_t count = m_send->offset;
                    auto callback = std::move(m_send->callback);
                    m_send.reset();
                    jobs.push_back([callback = std::move(callback), count] { callback({}, count); });
                }
            }
            if (m_receive && (events & (EPOLLIN | EPOLLRDHUP) || failed)) {
                std::vector<std::uint8_t> buffer(m_receive->maxBytes);
                ssize_t got;
                do {
                    got = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
                } while (got < 0 && errno == EINTR);
                // Any result but "would block" completes the receive, even with fewer bytes than
                // asked for. A result of 0 is the peer's end of stream and arrives as no error
                // with no bytes.
                if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    std::string error = got < 0 ? SocketError::Name(errno) : std::string();
                    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
                    auto callback = std::move(m_receive->callback);
                    m_receive.reset();
                    jobs.push_back([callback = std::move(callback), error, buffer = std::move(buffer)]() mutable {
                        callback(error, std::move(buffer));
                    });
                }
            }
        }
        // Registrations are one-shot, so whatever is still pending must be armed again here or it
        // would never wake.
        ArmLocked();
    }
    for (auto& job : jobs) Deliver(std::move(job));
}

void TcpSocket::State::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) return;
    m_closed = true;
    m_connected = false;
    m_connecting = false;
    m_connectCallback = nullptr;
    // Pending operations are discarded with their callbacks, which are not called.
    m_send.reset();
    m_receive.reset();
    CloseFd();
}

void TcpSocket::State::CloseFd() {
    if (m_fd < 0) return;
    // Must come before close: epoll needs the descriptor open to remove it, and its number may be
    // reused as soon as it is closed.
    SocketReactor::Shared().Forget(m_id, m_fd);
    ::close(m_fd);
    m_fd = -1;
}

TcpSocket::TcpSocket() : m_state(std::make_shared<State>()) {}
// Queued jobs may hold the state longer than this object lives, so it is closed explicitly to stop
// their callbacks.
TcpSocket::~TcpSocket() { m_state->Close(); }

void TcpSocket::ConnectAsync(const std::string& host, int port, ConnectCallback callback) {
    m_state->Connect(host, port, std::move(callback));
}
void TcpSocket::SendAsync(std::vector<std::uint8_t> bytes, SendCallback callback) {
    m_state->Send(std::move(bytes), std::move(callback));
}
void TcpSocket::ReceiveAsync(std::size_t maxBytes, ReceiveCallback callback) {
    m_state->Receive(maxBytes, std::move(callback));
}
void TcpSocket::Close() { m_state->Close(); }
bool TcpSocket::IsConnected() const { return m_state->Connected(); }
bool TcpSocket::IsClosed() const { return m_state->Closed(); }

} // namespace engine
