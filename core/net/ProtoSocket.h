#pragma once
// An asynchronous TCP client over IPv4 with no framing: every completed receive is handed up as one chunk.
// Completions, and the callbacks they call, run on pool threads. At most one send and one receive are in
// flight. Every failure ends in the broken callback as "[Socket]  [SessionID:<id>] ---- <what failed>".
//
// Owned through std::shared_ptr: a completion keeps its socket alive while it runs, so a callback may drop
// the last other reference (a reconnect from inside a handler). A new Connect or Disconnect makes the
// completions of the socket it replaces report nothing more.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/net/SocketCallback.h"

namespace engine {
class TcpSocket;
}

class ProtoSocket : public std::enable_shared_from_this<ProtoSocket> {
public:
    // The most one receive delivers.
    static constexpr std::size_t RECV_BUFFER_SIZE = 65536;

    explicit ProtoSocket(std::int32_t sessionId);
    ~ProtoSocket();
    ProtoSocket(const ProtoSocket&) = delete;
    ProtoSocket& operator=(const ProtoSocket&) = delete;

    // address: a numeric IPv4 address; anything else fails at once with "ConnectAsync Error : ...".
    void Connect(const std::string& address, int port);
    // Sends the first size bytes.
    void Send(const std::vector<std::uint8_t>& bytes, std::int32_t size);
    // Clears the four callbacks, closes the socket and forgets it.
    void Disconnect();

    std::int32_t sessionId() const { return mSessionId; }

    SocketCallback<std::int32_t, bool> OnConnectResult;
    SocketCallback<std::int32_t, const std::string&> OnBrokenResult;
    SocketCallback<std::int32_t, const std::vector<std::uint8_t>&> OnReadResult;
    SocketCallback<std::int32_t, std::int32_t> OnSendResult;

private:
    struct ConnectRecord {
        std::string address;
        int port = 0;
    };
    struct SendRecord {
        std::vector<std::uint8_t> buffer;
        std::size_t offset = 0; // moved on by the bytes sent when a send step went out short
        std::size_t lastStep = 0;
        bool inFlight = false;
    };
    struct ReceiveRecord {
        std::size_t capacity = RECV_BUFFER_SIZE;
        bool inFlight = false;
    };

    // Completions carry the generation of the socket they belong to; a Connect or Disconnect starts a new one.
    void OnConnected(std::uint64_t generation, const std::string& error);
    void BeginReceive(std::uint64_t generation);
    void OnReceived(std::uint64_t generation, const std::string& error, std::vector<std::uint8_t> bytes);
    void OnSended(std::uint64_t generation, const std::string& error, std::size_t sentCount);
    void StartSendStep(std::uint64_t generation, const std::shared_ptr<engine::TcpSocket>& socket,
                       std::vector<std::uint8_t> bytes);
    bool IsCurrent(std::uint64_t generation) const;
    void DoError(const std::string& error);
    void DoError(std::uint64_t generation, const std::string& error);

    mutable std::mutex m_mutex; // the records, the socket and the generation
    ConnectRecord mConnectAsync;
    SendRecord mSendAsync;
    ReceiveRecord mReceiveAsync;
    std::shared_ptr<engine::TcpSocket> mSocket;
    const std::int32_t mSessionId;
    std::uint64_t m_generation = 0;
};
