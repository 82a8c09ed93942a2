#pragma once
// An asynchronous TCP client. Every completion runs on engine::ThreadPool::Shared(), never inside the call that
// started it. One send and one receive may be in flight at once; a second of the same kind fails with
// "AlreadyInProgress". Errors are socket error names (SocketError), empty on success. Close() may be called
// from any thread, a callback included: no callback that had not started when it returned ever starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TcpSocket {
public:
    using ConnectCallback = std::function<void(const std::string& error)>;
    using SendCallback = std::function<void(const std::string& error, std::size_t sentCount)>;
    // Empty bytes with no error: the peer closed the connection.
    using ReceiveCallback = std::function<void(const std::string& error, std::vector<std::uint8_t> bytes)>;

    TcpSocket();
    ~TcpSocket(); // closes
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // host: a name or a numeric IPv4/IPv6 address; each resolved address is tried in turn.
    void ConnectAsync(const std::string& host, int port, ConnectCallback callback);
    // Completes once every byte is handed to the system, with the count sent.
    void SendAsync(std::vector<std::uint8_t> bytes, SendCallback callback);
    // Completes with what arrived, at most maxBytes.
    void ReceiveAsync(std::size_t maxBytes, ReceiveCallback callback);
    void Close();

    bool IsConnected() const;
    bool IsClosed() const;

private:
    class State;
    std::shared_ptr<State> m_state;
};

} // namespace engine
