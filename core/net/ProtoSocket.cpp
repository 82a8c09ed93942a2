/*
 * Drives one TCP connection as a chain of completions, each stamped with the generation current
 * when it was started, so that late ones from a replaced socket are dropped. A successful connect
 * starts the first receive, and each chunk handed up starts the next. A send repeats in steps
 * until its buffer is out. The mutex guards socket, records and generation, and is released before
 * a callback runs, so a handler may call Connect, Send or Disconnect on the same object. A failure
 * is only reported: closing or reconnecting is left to the owner.
 */
#include "core/net/ProtoSocket.h"

#include <arpa/inet.h>

#include <exception>
#include <utility>

#include "engine/net/TcpSocket.h"
#include "engine/runtime/Log.h"

namespace {

constexpr const char* SUCCESS = "Success";

// The failure text of a completion: the socket error's name, "Success" when the system reported none.
std::string ErrorName(const std::string& error) { return error.empty() ? SUCCESS : error; }

// Why the text is no numeric IPv4 address, or empty when it is one.
std::string AddressProblem(const std::string& address) {
    // inet_pton resolves no names: "localhost" ends in the last message, while "::1" parses as
    // IPv6 and gets the more precise one.
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return {};
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) return "\"" + address + "\" is not an IPv4 address";
    return "\"" + address + "\" is not a valid IP address";
}

// Completions run on pool threads, where nothing above would catch what a handler throws.
template <class F>
void Guarded(F&& completion) {
    try {
        completion();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("ProtoSocket: a socket handler threw: ") + e.what());
    }
}

} // namespace

ProtoSocket::ProtoSocket(std::int32_t sessionId) : mSessionId(sessionId) {}

ProtoSocket::~ProtoSocket() { Disconnect(); }

// Takes m_mutex, which is not recursive, so no caller may hold it. The answer is true only for the
// moment of the check, which is why it is asked again after each handler that could reconnect.
bool ProtoSocket::IsCurrent(std::uint64_t generation) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return generation == m_generation && mSocket;
}

void ProtoSocket::Connect(const std::string& address, int port) {
    std::string problem = AddressProblem(address);
    if (problem.empty() && (port < 0 || port > 65535)) problem = "the port " + std::to_string(port) + " is not 0..65535";
    std::weak_ptr<ProtoSocket> weak = weak_from_this();
    // Completions reach this object through the weak pointer. Without an owning shared_ptr it
    // could never be locked, and the connect would end without any report.
    if (problem.empty() && weak.expired()) problem = "the socket is not owned by a std::shared_ptr";
    // Nothing has been changed yet, so a refused address or port leaves an existing connection
    // running.
    if (!problem.empty()) {
        DoError("ConnectAsync Error : " + problem);
        return;
    }
    try {
        std::shared_ptr<engine::TcpSocket> previous;
        std::shared_ptr<engine::TcpSocket> socket;
        std::uint64_t generation;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            previous = std::move(mSocket);
            // From here on, completions of the previous socket fail the generation test. They will
            // therefore never clear their inFlight flags, so both records are replaced by fresh
            // ones in the same locked step.
            generation = ++m_generation;
            mConnectAsync = ConnectRecord{address, port};
            mSendAsync = SendRecord{};
            mReceiveAsync = ReceiveRecord{};
            mSocket = std::make_shared<engine::TcpSocket>();
            socket = mSocket;
        }
        // A socket connected before is closed, never left to report into the new connection.
        if (previous) previous->Close();
        socket->ConnectAsync(address, port, [weak, generation](const std::string& error) {
            if (auto self = weak.lock()) Guarded([&] { self->OnConnected(generation, error); });
        });
    } catch (const std::exception& e) {
        DoError(std::string("ConnectAsync Error : ") + e.what());
    }
}

void ProtoSocket::OnConnected(std::uint64_t generation, const std::string& error) {
    if (!IsCurrent(generation)) return;
    if (!error.empty()) {
        DoError(generation, "OnConnected Error : " + error);
        // The broken callback ran just before and may already have reconnected. The second check
        // keeps this "false" from being taken for the result of the new connection.
        if (IsCurrent(generation)) OnConnectResult.Invoke(mSessionId, false);
        return;
    }
    try {
        OnConnectResult.Invoke(mSessionId, true);
    } catch (const std::exception& e) {
        DoError(generation, std::string("OnConnected Error : ") + e.what());
        return;
    }
    // Reading starts only once the connect handler has returned, so no chunk can overtake it. If
    // that handler disconnected or reconnected, the generation no longer matches and this call
    // does nothing.
    BeginReceive(generation);
}

void ProtoSocket::BeginReceive(std::uint64_t generation) {
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation || !mSocket) return;
        if (mReceiveAsync.inFlight) {
            failure = "a receive is already in progress";
        } else {
            try {
                mReceiveAsync.inFlight = true;
                std::weak_ptr<ProtoSocket> weak = weak_from_this();
                mSocket->ReceiveAsync(mReceiveAsync.capacity,
                                      [weak, generation](const std::string& error, std::vector<std::uint8_t> bytes) {
                                          if (auto self = weak.lock())
                                              Guarded([&] { self->OnReceived(generation, error, std::move(bytes)); });
                                      });
            } catch (const std::exception& e) {
                mReceiveAsync.inFlight = false;
                failure = e.what();
            }
        }
    }
    // Reported after the lock is released, because DoError locks m_mutex again through IsCurrent
    // and the broken handler may call Connect.
    if (!failure.empty()) DoError(generation, "ReceiveAsync Error : " + failure);
}

void ProtoSocket::OnReceived(std::uint64_t generation, const std::string& error, std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation || !mSocket) return;
        mReceiveAsync.inFlight = false;
    }
    // No bytes and no error: the peer closed the connection. Receiving stops; the owner reconnects.
    if (!error.empty() || bytes.empty()) {
        // An orderly close by the peer also ends here, with the text "OnReceived Error : Success".
        DoError(generation, "OnReceived Error : " + ErrorName(error));
        return;
    }
    try {
        if (!IsCurrent(generation)) return;
        // The next receive is not issued until this handler returns, so chunks arrive in order and
        // never overlap, and a slow handler holds back reading.
        OnReadResult.Invoke(mSessionId, bytes);
    } catch (const std::exception& e) {
        DoError(generation, std::string("OnReceived Error : ") + e.what());
        return;
    }
    BeginReceive(generation);
}

void ProtoSocket::Send(const std::vector<std::uint8_t>& bytes, std::int32_t size) {
    if (size < 0 || static_cast<std::size_t>(size) > bytes.size()) {
        DoError("SendAsync Error : cannot send " + std::to_string(size) + " of " + std::to_string(bytes.size()) +
                " bytes");
        return;
    }
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!mSocket)
            failure = "the socket is not connected";
        else if (mSendAsync.inFlight)
            failure = "a send is already in progress"; // the record in flight must not be overwritten
        if (failure.empty()) {
            // The copy lets the caller reuse its vector at once, and keeps the full data at hand
            // for the steps after a short send.
            mSendAsync.buffer.assign(bytes.begin(), bytes.begin() + size);
            mSendAsync.offset = 0;
            mSendAsync.inFlight = true;
            try {
                StartSendStep(m_generation, mSocket, mSendAsync.buffer);
            } catch (const std::exception& e) {
                mSendAsync.inFlight = false;
                failure = e.what();
            }
        }
    }
    if (!failure.empty()) DoError("SendAsync Error : " + failure);
}

// The caller holds m_mutex, since the send record is written here. The step's length is stored
// before the bytes are moved away, because OnSended compares the sent count with it.
void ProtoSocket::StartSendStep(std::uint64_t generation, const std::shared_ptr<engine::TcpSocket>& socket,
                                std::vector<std::uint8_t> bytes) {
    mSendAsync.lastStep = bytes.size();
    std::weak_ptr<ProtoSocket> weak = weak_from_this();
    socket->SendAsync(std::move(bytes), [weak, generation](const std::string& error, std::size_t sentCount) {
        if (auto self = weak.lock()) Guarded([&] { self->OnSended(generation, error, sentCount); });
    });
}

// Continues a short send or finishes it. With 1000 bytes of which 600 went out, offset becomes 600
// and a step of 400 follows; when that completes, the send callback receives 400, the size of the
// last step, not 1000.
void ProtoSocket::OnSended(std::uint64_t generation, const std::string& error, std::size_t sentCount) {
    std::string failure;
    std::size_t lastStep = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation || !mSocket) return;
        if (!error.empty() || sentCount == 0) {
            mSendAsync.inFlight = false;
            failure = "OnSended Error : " + ErrorName(error);
        } else if (sentCount < mSendAsync.lastStep) {
            // Went out short: the rest goes next, from where this step stopped.
            mSendAsync.offset += sentCount;
            try {
                StartSendStep(generation, mSocket,
                              std::vector<std::uint8_t>(mSendAsync.buffer.begin() +
                                                            static_cast<std::ptrdiff_t>(mSendAsync.offset),
                                                        mSendAsync.buffer.end()));
                // inFlight stays true between steps, so another Send is refused and cannot mix its
                // bytes into the unfinished buffer.
                return;
            } catch (const std::exception& e) {
                mSendAsync.inFlight = false;
                failure = std::string("OnSended-SendAsync Error : ") + e.what();
            }
        } else {
            // Cleared before the send callback runs, so the handler can start the next Send
            // directly.
            mSendAsync.inFlight = false;
            lastStep = sentCount;
        }
    }
    if (!failure.empty()) {
        DoError(generation, failure);
        return;
    }
    try {
        if (IsCurrent(generation)) OnSendResult.Invoke(mSessionId, static_cast<std::int32_t>(lastStep));
    } catch (const std::exception& e) {
        DoError(generation, std::string("OnSended Error : ") + e.what());
    }
}

void ProtoSocket::DoError(std::uint64_t generation, const std::string& error) {
    if (IsCurrent(generation)) DoError(error);
}

// Reports without a generation test, for failures of a direct Connect or Send call, which belong
// to no completion. Completions use the overload above, which stays silent once their socket has
// been replaced.
void ProtoSocket::DoError(const std::string& error) {
    const std::string message = "[Socket]  [SessionID:" + std::to_string(mSessionId) + "] ---- " + error;
    // A throwing broken handler must not turn into a second failure report.
    Guarded([&] { OnBrokenResult.Invoke(mSessionId, message); });
}

// The callbacks are cleared first, so closing is not reported as a failure; they must be set again
// before another Connect. Close comes after the lock is released, when any completion it causes
// already finds a newer generation.
void ProtoSocket::Disconnect() {
    OnConnectResult.Reset();
    OnBrokenResult.Reset();
    OnReadResult.Reset();
    OnSendResult.Reset();
    std::shared_ptr<engine::TcpSocket> socket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        socket = std::move(mSocket);
        mSendAsync = SendRecord{};
        mReceiveAsync = ReceiveRecord{};
    }
    if (socket) socket->Close();
}
