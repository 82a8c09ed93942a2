/*
 * Runs the connector and its socket against real servers on the loopback address and checks the
 * order of their reports, the bytes that arrive and the sends that are refused. Reports may come
 * on pool threads, so they are written down under a mutex, and a condition variable wakes the
 * test, which waits for an event or a byte count before it compares. The server's mode sets how
 * the peer behaves. Connector tests use a receiver that can also act inside a report, for example
 * reconnect, while the socket tests set the callbacks directly.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/net/Connector.h"
#include "core/net/IMsgReciever.h"
#include "core/net/ProtoSocket.h"
#include "engine/runtime/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Loopback.h"
#include "tests/support/WaitLimit.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using test_support::UnusedPort;

// What the server does with each connection it accepts.
enum class Mode {
    Echo,   // sends back what it reads until the peer closes
    Close,  // closes at once
    Silent, // never reads, keeps the connection until the server goes
    Flood,  // writes 'A' without pause until the peer closes
};

// One thread accepts and hands each kept connection to a worker thread of its own. Workers do not
// close their descriptors; the destructor does so once they have ended.
class LoopbackServer {
public:
    explicit LoopbackServer(Mode mode) : m_mode(mode) {
        // The listener and its port are ready before the thread starts, so Port can be used as
        // soon as the constructor returns.
        m_listener = test_support::ListenOnLoopback(8, m_port);
        m_acceptor = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        // The order matters. The flag and the shutdown get the acceptor out of its blocking
        // accept, and after its join no connection or worker can be added. Shutting down the
        // connections then wakes workers that block in recv or send.
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (int connection : m_connections) shutdown(connection, SHUT_RDWR);
        }
        for (std::thread& worker : m_workers) worker.join();
        // Closed after the joins, since a descriptor number freed earlier could be given to
        // another socket while a worker still uses it.
        for (int connection : m_connections) close(connection);
        close(m_listener);
    }
    int Port() const { return m_port; }

private:
    void Accept() {
        for (;;) {
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            if (m_mode == Mode::Close) {
                // Closed here and not put on the list, so the destructor does not close the same
                // number a second time.
                close(connection);
                continue;
            }
            // Held while both lists grow, so the destructor's pass over the connections does not
            // meet a half-made change.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connections.push_back(connection);
            m_workers.emplace_back([this, connection] { Serve(connection); });
        }
    }
    void Serve(int connection) {
        char buffer[65536];
        // Peeking leaves the data in the system buffer, so the buffers fill up and the peer's send
        // stalls. With data waiting, the peek returns at once, and the pause keeps the loop from
        // spinning. Without data it blocks until the connection is shut down or data comes.
        if (m_mode == Mode::Silent) {
            while (!m_stopping && recv(connection, buffer, sizeof buffer, MSG_PEEK) > 0) std::this_thread::sleep_for(5ms);
            return;
        }
        if (m_mode == Mode::Flood) {
            std::fill(std::begin(buffer), std::end(buffer), 'A');
            // MSG_NOSIGNAL makes a send to a closed peer return an error; without it the signal
            // would end the whole test process.
            while (!m_stopping && send(connection, buffer, 4096, MSG_NOSIGNAL) > 0) {
            }
            return;
        }
        for (;;) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            // Zero means that the peer has closed, a negative value is an error; both end the
            // worker.
            if (got <= 0) return;
            // send may take less than it is given. If 65536 bytes were read and the first call
            // takes 40000, the next one sends the remaining 25536 from offset 40000.
            for (ssize_t offset = 0; offset < got;) {
                ssize_t sent = send(connection, buffer + offset, static_cast<size_t>(got - offset), MSG_NOSIGNAL);
                if (sent <= 0) return;
                offset += sent;
            }
        }
    }

    Mode m_mode;
    int m_listener = -1;
    int m_port = 0;
    // Atomic because the destructor sets it while worker threads read it without the mutex.
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<int> m_connections;
    std::vector<std::thread> m_workers;
    // Last of the members, and started in the constructor's body, so the mutex and the lists
    // already exist when the thread first uses them.
    std::thread m_acceptor;
};

// The same bytes on each call, without a simple pattern, so a lost, doubled or swapped piece shows
// in a comparison. The top byte is taken because the low bits of such a generator repeat after
// short periods.
Bytes Payload(std::size_t size) {
    Bytes bytes(size);
    std::uint32_t seed = 99;
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

const std::string BROKEN_PREFIX = "[Socket]  [SessionID:";

// Writes down what a connector reports, from whichever pool thread it comes.
class RecordingReceiver : public IMsgReciever {
public:
    // Run inside the matching report, after it is written down.
    std::function<void(Connector*, bool)> whenConnected;
    std::function<void(Connector*, const std::string&)> whenBroken;

    void OnConnected(Connector* connector, bool result) override {
        // Record has released the mutex before the handler runs. The handler may call Connect,
        // which can report back into this receiver on the same thread, and a lock still held would
        // then block forever.
        Record(result ? "connected" : "not connected");
        if (whenConnected) whenConnected(connector, result);
    }
    // Joins the bytes into one run and keeps the chunk sizes apart. Nothing goes into the event
    // list, so the event order a test compares does not depend on how the stream was cut.
    void OnMsgReaded(Connector*, const Bytes& bytes) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.insert(m_received.end(), bytes.begin(), bytes.end());
        m_chunks.push_back(bytes.size());
        m_changed.notify_all();
    }
    void OnSended(Connector*, std::int32_t count) override { Record("sent " + std::to_string(count)); }
    void OnBroken(Connector* connector, const std::string& error) override {
        Record("broken " + error);
        if (whenBroken) whenBroken(connector, error);
    }

    // The condition runs with the mutex held, so it must not call events, received or chunks,
    // which lock the same mutex. The result is false if the condition still fails at the time
    // limit.
    bool WaitFor(const std::function<bool()>& condition) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, test_support::HANG_LIMIT, condition);
    }
    bool WaitForEvent(const std::string& event) {
        return WaitFor([&] { return std::find(m_events.begin(), m_events.end(), event) != m_events.end(); });
    }
    bool WaitForEvents(std::size_t count) {
        return WaitFor([&] { return m_events.size() >= count; });
    }
    bool WaitForBytes(std::size_t count) {
        return WaitFor([&] { return m_received.size() >= count; });
    }
    // Returns a copy, so a test can examine it while pool threads go on adding events.
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    Bytes received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::vector<std::size_t> chunks() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_chunks;
    }
    // Wakes the waiters, for a condition that changed outside the receiver.
    void Poke() {
        // The lock closes the gap between a waiter's check and its sleep. Without it, a wake-up in
        // that gap would be lost and the waiter could sleep until the time limit.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
        m_received.clear();
        m_chunks.clear();
    }

private:
    void Record(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    Bytes m_received;
    std::vector<std::size_t> m_chunks;
};

// Wakes the receiver's waiters once the connected flag has followed a connect or broken report.
class ObservedConnector : public Connector {
public:
    explicit ObservedConnector(RecordingReceiver& receiver) : m_receiver(receiver) {}
    // Disconnects while this class's overrides and its receiver reference are still in place,
    // before the base class is torn down.
    ~ObservedConnector() override { Disconnect(); }

protected:
    void OnConnected(std::int32_t sessionId, bool result) override {
        // The base call comes first because it updates the connected flag; a wake-up before it
        // would let waiters test the old value.
        Connector::OnConnected(sessionId, result);
        m_receiver.Poke();
    }
    void OnBroken(std::int32_t sessionId, const std::string& error) override {
        Connector::OnBroken(sessionId, error);
        m_receiver.Poke();
    }

private:
    RecordingReceiver& m_receiver;
};

class ConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        connector.Initialize(&receiver);
    }
    void TearDown() override {
        connector.Disconnect();
    }
    // Counts exact matches of the whole line, so a message with one more or one less word counts
    // as absent.
    std::size_t ErrorCount(const std::string& text) const {
        auto errors = m_log.Errors();
        return static_cast<std::size_t>(std::count(errors.begin(), errors.end(), text));
    }

    // Members are destroyed in reverse order: the connector goes before the receiver it refers to,
    // and the server goes after both.
    LoopbackServer echo{Mode::Echo};
    RecordingReceiver receiver;
    ObservedConnector connector{receiver};

private:
    test_support::LogCapture m_log;
};

TEST_F(ConnectorTest, ConnectsSendsAndReceivesTheEchoInChunksOfAtMostTheBufferSize) {
    connector.Connect("127.0.0.1", echo.Port());
    ASSERT_TRUE(receiver.WaitForEvent("connected"));
    // The event is written down before the flag is set, so seeing "connected" is not enough; a
    // Send in between would be refused.
    ASSERT_TRUE(receiver.WaitFor([&] { return connector.connected(); }));
    EXPECT_EQ(connector.sessionId(), 1);

    const Bytes payload = Payload(300000);
    connector.Send(payload);
    ASSERT_TRUE(receiver.WaitForBytes(payload.size()));
    EXPECT_EQ(receiver.received(), payload);
    // The echo and the send report are independent of each other, so each has its own wait.
    ASSERT_TRUE(receiver.WaitForEvent("sent 300000"));
    const std::vector<std::size_t> chunks = receiver.chunks();
    EXPECT_GT(chunks.size(), 1u);
    // Together with the check above this shows that the stream was delivered in several pieces,
    // none larger than the receive buffer.
    for (std::size_t size : chunks) EXPECT_LE(size, ProtoSocket::RECV_BUFFER_SIZE);
    EXPECT_EQ(receiver.events(), (std::vector<std::string>{"connected", "sent 300000"}));
}

TEST_F(ConnectorTest, APeerThatClosesBreaksTheConnectionWithSuccessAsTheReceiveError) {
    LoopbackServer closing(Mode::Close);
    connector.Connect("127.0.0.1", closing.Port());
    ASSERT_TRUE(receiver.WaitForEvents(2));
    // An orderly close is no system error, which is why the text after "OnReceived Error" reads
    // "Success". A caller must take the report itself as the end of the connection and not judge
    // by the word.
    const std::string broken = BROKEN_PREFIX + "1] ---- OnReceived Error : Success";
    EXPECT_EQ(receiver.events(), (std::vector<std::string>{"connected", "broken " + broken}));
    EXPECT_EQ(ErrorCount(broken), 1u);
    ASSERT_TRUE(receiver.WaitFor([&] { return !connector.connected(); }));

    // Once the flag is down, Send is refused with a log line; it does not produce another broken
    // report.
    connector.Send(Bytes{1, 2, 3});
    EXPECT_EQ(ErrorCount(Connector::CANNOT_SEND_LOG), 1u);
}

TEST_F(ConnectorTest, FailedConnectsReportTheErrorFirstThenConnectedFalse) {
    struct Case {
        const char* what;
        std::string address;
        int port;
        std::string error; // after the session prefix
    };
    const std::vector<Case> cases = {
        {"refused", "127.0.0.1", UnusedPort(), "OnConnected Error : ConnectionRefused"},
        {"not a numeric address", "localhost", echo.Port(), "ConnectAsync Error : \"localhost\" is not a valid IP address"},
        {"an IPv6 address on an IPv4 socket", "::1", echo.Port(), "ConnectAsync Error : \"::1\" is not an IPv4 address"},
        {"a port out of range", "127.0.0.1", 70000, "ConnectAsync Error : the port 70000 is not 0..65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiver.Clear();
        connector.Connect(c.address, c.port);
        // Read after Connect because the session number belongs to the attempt just made and
        // appears in its message.
        const std::string broken = BROKEN_PREFIX + std::to_string(connector.sessionId()) + "] ---- " + c.error;
        if (c.error.rfind("ConnectAsync", 0) == 0) {
            // Found before anything is started, inside Connect; no connect result follows.
            EXPECT_EQ(receiver.events(), (std::vector<std::string>{"broken " + broken}));
        } else {
            ASSERT_TRUE(receiver.WaitForEvents(2));
            // The reason comes before the result, so a receiver already knows the error when "not
            // connected" arrives.
            EXPECT_EQ(receiver.events(), (std::vector<std::string>{"broken " + broken, "not connected"}));
        }
        EXPECT_EQ(ErrorCount(broken), 1u);
        EXPECT_FALSE(connector.connected());
    }
}

TEST_F(ConnectorTest, SendsAreRefusedUntilConnectedAndFromInsideTheConnectedHandler) {
    connector.Send(Bytes{1});
    EXPECT_EQ(ErrorCount(Connector::CANNOT_SEND_LOG), 1u);

    // The connected flag is set once the receiver's handler has returned.
    receiver.whenConnected = [](Connector* c, bool) { c->Send(Bytes{1, 2, 3}); };
    connector.Connect("127.0.0.1", echo.Port());
    ASSERT_TRUE(receiver.WaitForEvent("connected"));
    ASSERT_TRUE(receiver.WaitFor([&] { return connector.connected(); }));
    // Two by now: the send before connecting and the one from inside the handler, which ran while
    // the flag was still down.
    EXPECT_EQ(ErrorCount(Connector::CANNOT_SEND_LOG), 2u);

    // An empty payload is refused with the same log line although the connection is up, which
    // makes the third.
    connector.Send(Bytes{});
    EXPECT_EQ(ErrorCount(Connector::CANNOT_SEND_LOG), 3u);
}

TEST_F(ConnectorTest, AReconnectFromTheBrokenHandlerIsNotUndoneByTheReplacedSocket) {
    const int port = echo.Port();
    receiver.whenBroken = [port](Connector* c, const std::string& error) {
        // Reacts to the first session alone, so a break of the second connection, as at the end of
        // the test, does not start yet another connect.
        if (error.find("SessionID:1]") != std::string::npos) c->Connect("127.0.0.1", port);
    };
    connector.Connect("127.0.0.1", UnusedPort());
    ASSERT_TRUE(receiver.WaitForEvent("connected"));
    // A round trip on the new connection: by then a late report of the refused one would have come.
    ASSERT_TRUE(receiver.WaitFor([&] { return connector.connected(); }));
    connector.Send(Bytes{7, 7});
    ASSERT_TRUE(receiver.WaitForBytes(2));
    ASSERT_TRUE(receiver.WaitForEvent("sent 2"));
    // A refused connect normally reports "not connected" after its error. Here that second report
    // is absent, because the handler had already replaced the socket by then.
    EXPECT_EQ(receiver.events(),
              (std::vector<std::string>{"broken " + BROKEN_PREFIX + "1] ---- OnConnected Error : ConnectionRefused",
                                        "connected", "sent 2"}));
    EXPECT_TRUE(connector.connected());
    EXPECT_EQ(connector.sessionId(), 2);
}

TEST_F(ConnectorTest, AfterAReconnectNothingOfTheReplacedConnectionArrives) {
    LoopbackServer flood(Mode::Flood);
    // Repeated because the outcome depends on how the pool threads interleave with the reconnect;
    // one round could pass by luck.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        receiver.Clear();
        connector.Connect("127.0.0.1", flood.Port());
        // Waiting for this many bytes makes sure the flood is in full flow when the connection is
        // replaced.
        ASSERT_TRUE(receiver.WaitForBytes(100000)); // completions keep coming on pool threads

        connector.Connect("127.0.0.1", echo.Port());
        // Bytes up to here may still be the flood's; none may follow, so the rest must be the echo alone.
        const std::size_t mark = receiver.received().size();
        ASSERT_TRUE(receiver.WaitFor([&] { return connector.connected(); }));
        // 'B' differs from the flood's 'A', so a single late byte of the old connection would
        // spoil the comparison.
        const Bytes payload(1000, 'B');
        connector.Send(payload);
        ASSERT_TRUE(receiver.WaitForBytes(mark + payload.size()));
        const Bytes received = receiver.received();
        EXPECT_EQ(Bytes(received.begin() + static_cast<std::ptrdiff_t>(mark), received.end()), payload);
        ASSERT_TRUE(receiver.WaitForEvent("sent 1000"));
        // No "broken" appears between the two connects: replacing a live connection is not
        // reported as a break.
        EXPECT_EQ(receiver.events(), (std::vector<std::string>{"connected", "connected", "sent 1000"}));
    }
}

// The socket on its own, without a connector.
class ProtoSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        // Set before a test calls Connect, since errors found at once are reported inside that
        // call.
        socket->OnConnectResult = [this](std::int32_t, bool result) { Record(result ? "connected" : "not connected"); };
        socket->OnBrokenResult = [this](std::int32_t, const std::string& error) { Record(error); };
        socket->OnSendResult = [this](std::int32_t, std::int32_t count) { Record("sent " + std::to_string(count)); };
    }
    void Record(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_changed.notify_all();
    }
    bool WaitForEvents(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked before sleeping, so events that came before this call count as
        // well.
        return m_changed.wait_for(lock, test_support::HANG_LIMIT, [&] { return m_events.size() >= count; });
    }
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    // Held by a shared pointer because Connect refuses a socket that is not, as the last test
    // shows.
    std::shared_ptr<ProtoSocket> socket = std::make_shared<ProtoSocket>(7);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

TEST_F(ProtoSocketTest, ASecondSendWhileOneIsInFlightFailsAndLeavesTheFirstAlone) {
    LoopbackServer silent(Mode::Silent);
    socket->Connect("127.0.0.1", silent.Port());
    ASSERT_TRUE(WaitForEvents(1));
    ASSERT_EQ(events()[0], "connected");

    // Far more than the system buffers hold while the peer reads nothing: the first send stays in flight.
    const Bytes big(32u << 20, 0x5a);
    // 32 shifted left by 20 is 33554432 bytes, or 32 MiB.
    socket->Send(big, static_cast<std::int32_t>(big.size()));
    socket->Send(Bytes{1, 2}, 2);
    // Asks for 3 bytes of a 2-byte array. The message is about the size although a send is still
    // in flight, so the size is checked first.
    socket->Send(Bytes{1, 2}, 3);
    ASSERT_TRUE(WaitForEvents(3));
    // There is no "sent" entry, which shows that the first send is still waiting and was not ended
    // by the two refusals.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "connected",
                            "[Socket]  [SessionID:7] ---- SendAsync Error : a send is already in progress",
                            "[Socket]  [SessionID:7] ---- SendAsync Error : cannot send 3 of 2 bytes",
                        }));

    socket->Disconnect();
    // Disconnect empties the callbacks. They capture the fixture, so a late completion finds
    // nothing to call after the test has gone.
    EXPECT_FALSE(socket->OnBrokenResult);
    EXPECT_FALSE(socket->OnSendResult);
}

TEST_F(ProtoSocketTest, ASocketNotOwnedBySharedPointerRefusesToConnect) {
    // A local object has no shared owner. The refusal is reported inside Connect, so the text can
    // be compared without waiting.
    ProtoSocket local(3);
    std::string reported;
    local.OnBrokenResult = [&](std::int32_t, const std::string& error) { reported = error; };
    local.Connect("127.0.0.1", UnusedPort());
    EXPECT_EQ(reported, "[Socket]  [SessionID:3] ---- ConnectAsync Error : the socket is not owned by a std::shared_ptr");
}

} // namespace
