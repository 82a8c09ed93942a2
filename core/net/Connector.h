#pragma once
// A TCP connection that reports to a receiver: each Connect opens a new ProtoSocket under the next session
// id, replacing the previous one. Completions of a replaced socket are ignored, and once Connect (or
// Disconnect) returns, no handler of an earlier session runs or will run.
//
// The handlers run on pool threads, one at a time under the connector's lock, which is recursive: a receiver
// may call Send or Connect from inside a handler. Code on another thread that calls them waits for a running
// handler to return. A subclass that overrides the handlers calls Disconnect in its destructor.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/net/IMsgReciever.h"
#include "core/net/ProtoSocket.h"

class Connector {
public:
    static constexpr const char* CANNOT_SEND_LOG = "[Socket] 无法发送数据，原因：未成功连接服务器 或 数据包为空！";

    Connector();
    virtual ~Connector();
    Connector(const Connector&) = delete;
    Connector& operator=(const Connector&) = delete;

    // The receiver is not owned; it outlives the connector or is replaced first. Clears the connected flag.
    void Initialize(IMsgReciever* receiver);
    void Connect(const std::string& address, int port);
    // Sends when connected and the bytes are not empty; otherwise logs CANNOT_SEND_LOG.
    void Send(const std::vector<std::uint8_t>& bytes);
    // Closes the connection; nothing of it is reported afterwards.
    void Disconnect();

    bool connected() const { return mConnected.load(); }
    std::int32_t sessionId() const { return mSessionId.load(); }

protected:
    // The receiver learns the result first; the connected flag follows once it returns.
    virtual void OnConnected(std::int32_t sessionId, bool result);
    virtual void OnReaded(std::int32_t sessionId, const std::vector<std::uint8_t>& bytes);
    virtual void OnSended(std::int32_t sessionId, std::int32_t count);
    // Logs the error, tells the receiver, then clears the connected flag.
    virtual void OnBroken(std::int32_t sessionId, const std::string& error);

private:
    // Shared with the socket's callbacks, which may outlive the connector by the length of one running handler.
    struct Link {
        std::recursive_mutex mutex;
        Connector* owner = nullptr;
    };
    template <class Call>
    static void Dispatch(const std::shared_ptr<Link>& link, std::int32_t sessionId, Call&& call);
    void DisconnectLocked();

    std::shared_ptr<Link> m_link;
    IMsgReciever* _interfaceMsgReciever = nullptr;
    std::atomic<std::int32_t> mSessionId{0};
    std::atomic<bool> mConnected{false};
    std::shared_ptr<ProtoSocket> mClient;
};
