/*
 * Opens numbered socket sessions and passes their completions on to one receiver. Connect closes
 * the old socket, hangs four callbacks on a new one and starts it; each callback goes through
 * Dispatch, which takes the lock and checks that its session is still the current one. The
 * callbacks hold the shared Link and not the connector, so they can find out that the connector is
 * gone.
 */
#include "core/net/Connector.h"

#include "engine/runtime/Log.h"

Connector::Connector() : m_link(std::make_shared<Link>()) { m_link->owner = this; }

Connector::~Connector() {
    // Waits for a handler running on another thread. Clearing the owner under the same lock makes
    // later completions return early in Dispatch.
    std::lock_guard<std::recursive_mutex> lock(m_link->mutex);
    DisconnectLocked();
    m_link->owner = nullptr;
}

template <class Call>
void Connector::Dispatch(const std::shared_ptr<Link>& link, std::int32_t sessionId, Call&& call) {
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    Connector* owner = link->owner;
    // A late completion of a replaced socket must not reach the receiver or touch the connected flag.
    if (!owner || !owner->mClient || owner->mClient->sessionId() != sessionId) return;
    call(*owner);
}

void Connector::Initialize(IMsgReciever* receiver) {
    std::lock_guard<std::recursive_mutex> lock(m_link->mutex);
    _interfaceMsgReciever = receiver;
    mConnected = false;
}

void Connector::Connect(const std::string& address, int port) {
    std::lock_guard<std::recursive_mutex> lock(m_link->mutex);
    DisconnectLocked();
    // Ids tell sessions apart: after a second Connect the client has id 2, so a completion that
    // still carries 1 is dropped by Dispatch.
    const std::int32_t id = ++mSessionId;
    auto client = std::make_shared<ProtoSocket>(id);
    std::shared_ptr<Link> link = m_link;
    client->OnConnectResult = [link](std::int32_t session, bool result) {
        Dispatch(link, session, [&](Connector& c) { c.OnConnected(session, result); });
    };
    client->OnReadResult = [link](std::int32_t session, const std::vector<std::uint8_t>& bytes) {
        Dispatch(link, session, [&](Connector& c) { c.OnReaded(session, bytes); });
    };
    client->OnSendResult = [link](std::int32_t session, std::int32_t count) {
        Dispatch(link, session, [&](Connector& c) { c.OnSended(session, count); });
    };
    client->OnBrokenResult = [link](std::int32_t session, const std::string& error) {
        Dispatch(link, session, [&](Connector& c) { c.OnBroken(session, error); });
    };
    // Stored before the connection starts, since Dispatch compares completions with mClient and
    // would discard an early result if it were not yet set.
    mClient = client;
    client->Connect(address, port);
}

void Connector::Send(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard<std::recursive_mutex> lock(m_link->mutex);
    if (bytes.empty() || !mConnected.load() || !mClient) {
        engine::Log::Error(CANNOT_SEND_LOG);
        return;
    }
    mClient->Send(bytes, static_cast<std::int32_t>(bytes.size()));
}

void Connector::Disconnect() {
    std::lock_guard<std::recursive_mutex> lock(m_link->mutex);
    DisconnectLocked();
}

// The caller must hold the lock. Dropping mClient also makes Dispatch ignore whatever the closed
// socket still reports.
void Connector::DisconnectLocked() {
    mConnected = false;
    if (mClient) {
        mClient->Disconnect();
        mClient.reset();
    }
}

void Connector::OnConnected(std::int32_t sessionId, bool result) {
    // The flag is still false during this call, so a Send made from the receiver's OnConnected is
    // refused and logged.
    if (_interfaceMsgReciever) _interfaceMsgReciever->OnConnected(this, result);
    // The receiver may have reconnected meanwhile; the new session's flag is not this one's to set.
    if (sessionId == mSessionId.load()) mConnected = result;
}

void Connector::OnReaded(std::int32_t, const std::vector<std::uint8_t>& bytes) {
    if (_interfaceMsgReciever) _interfaceMsgReciever->OnMsgReaded(this, bytes);
}

void Connector::OnSended(std::int32_t, std::int32_t count) {
    if (_interfaceMsgReciever) _interfaceMsgReciever->OnSended(this, count);
}

void Connector::OnBroken(std::int32_t sessionId, const std::string& error) {
    engine::Log::Error(error);
    if (_interfaceMsgReciever) _interfaceMsgReciever->OnBroken(this, error);
    if (sessionId == mSessionId.load()) mConnected = false;
}
