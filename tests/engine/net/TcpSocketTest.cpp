/*
 * Runs the asynchronous TCP socket against a small echo server on loopback and checks the bytes,
 * the error names and the silence after a close. Callbacks run on another thread, so they write
 * captured locals first and notify a Signal last, and the test reads those locals only after
 * WaitFor returns. The echo server handles one connection at a time on its own thread, so a second
 * connection is served only once the first has ended.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "NetTestSupport.h"
#include "engine/net/TcpSocket.h"
#include "tests/support/Loopback.h"

namespace {

using namespace nettest;
using engine::TcpSocket;

// Accepts connections on 127.0.0.1 and echoes what each sends until it closes; Hold() makes the next
// connection wait for Release() before its first echo.
class EchoServer {
public:
    EchoServer() {
        // The listener exists before the thread starts, so Run() finds a valid descriptor and
        // Port() can be used as soon as the constructor returns.
        m_listener = test_support::ListenOnLoopback(8, m_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~EchoServer() {
        // Shutting down the listener wakes the blocked accept() with an error, which ends Run().
        // The descriptor is closed only after the join, so its number can't be reused while the
        // thread still holds it. Run() stays in a connection's recv loop until that client closes,
        // so tests declare the server before their sockets, which are then destroyed first.
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
    }
    int Port() const { return m_port; }
    // Bytes echoed so far, over every connection.
    std::size_t Echoed() const { return m_echoed.load(); }
    // The next connection is closed by the server right after accepting it.
    void CloseNext() { m_closeNext = true; }

private:
    void Run() {
        for (;;) {
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) return;
            // exchange reads and clears the flag in one step, so one CloseNext() drops one
            // connection. The client's connect still succeeds; it notices the close on its next
            // receive.
            if (m_closeNext.exchange(false)) {
                close(connection);
                continue;
            }
            char buffer[65536];
            for (;;) {
                ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                // Zero means the client closed its side and a negative value means an error; both
                // end this connection and lead back to accept().
                if (got <= 0) break;
                ssize_t offset = 0;
                // send() may take only part of the data, so the loop goes on from offset.
                // MSG_NOSIGNAL turns a write to a vanished client into an error return instead of
                // a SIGPIPE that would end the test process.
                while (offset < got) {
                    ssize_t sent = send(connection, buffer + offset, static_cast<size_t>(got - offset), MSG_NOSIGNAL);
                    if (sent <= 0) break;
                    offset += sent;
                }
                m_echoed += static_cast<std::size_t>(got);
            }
            close(connection);
        }
    }
    int m_listener = -1;
    int m_port = 0;
    // Atomic because the server thread and the test thread both touch these two without a lock.
    std::atomic<std::size_t> m_echoed{0};
    std::atomic<bool> m_closeNext{false};
    std::thread m_thread;
};

// Turns the asynchronous connect into a blocking call that returns the callback's error. Success
// is the empty string, so the start value "not called" keeps a missing callback from passing as
// success.
std::string Connect(TcpSocket& socket, const std::string& host, int port) {
    Signal done;
    std::string result = "not called";
    socket.ConnectAsync(host, port, [&](const std::string& error) {
        result = error;
        done.Notify();
    });
    EXPECT_TRUE(done.WaitFor(1));
    return result;
}

TEST(TcpSocketTest, EchoesARoundTripOfSmallAndLargeMessages) {
    EchoServer echo;
    TcpSocket socket;
    ASSERT_EQ(Connect(socket, "127.0.0.1", echo.Port()), "");
    EXPECT_TRUE(socket.IsConnected());

    const std::string payload = RandomBytes(1u << 20, 3);
    // The second message is 1 MiB (1u << 20 bytes). At 65536 bytes a read it takes at least 16
    // receives, so it exercises partial transfers that the 5 bytes of "hello" don't.
    for (const std::string& message : {std::string("hello"), payload}) {
        Signal sent;
        std::string sendError = "not called";
        std::size_t sentCount = 0;
        std::thread::id callbackThread;
        // The send isn't waited for before receiving. The server echoes each piece before reading
        // the next, so with nobody reading the echo, both directions could fill their buffers and
        // the large send would never finish.
        socket.SendAsync(std::vector<std::uint8_t>(message.begin(), message.end()),
                         [&](const std::string& error, std::size_t count) {
                             sendError = error;
                             sentCount = count;
                             callbackThread = std::this_thread::get_id();
                             sent.Notify();
                         });
        std::string received;
        // TCP keeps no message borders, so pieces are appended until the full length is back. Each
        // receive is waited for before the next starts, because the socket takes only one pending
        // receive.
        while (received.size() < message.size()) {
            Signal got;
            std::string receiveError = "not called";
            std::vector<std::uint8_t> bytes;
            socket.ReceiveAsync(65536, [&](const std::string& error, std::vector<std::uint8_t> data) {
                receiveError = error;
                bytes = std::move(data);
                got.Notify();
            });
            ASSERT_TRUE(got.WaitFor(1));
            ASSERT_EQ(receiveError, "");
            // Empty bytes mean the peer has closed, after which the loop could never reach its
            // length.
            ASSERT_FALSE(bytes.empty());
            received.append(bytes.begin(), bytes.end());
        }
        ASSERT_TRUE(sent.WaitFor(1));
        EXPECT_EQ(sendError, "");
        EXPECT_EQ(sentCount, message.size());
        EXPECT_NE(callbackThread, std::this_thread::get_id());
        EXPECT_TRUE(received == message);
    }
}

TEST(TcpSocketTest, ResolvesNamesAndTriesEachAddress) {
    EchoServer echo; // IPv4 only: "localhost" may answer ::1 first, which refuses
    TcpSocket socket;
    EXPECT_EQ(Connect(socket, "localhost", echo.Port()), "");
}

TEST(TcpSocketTest, ReportsFailuresByName) {
    struct Case {
        const char* name;
        std::string host;
        int port;
        std::string error;
    };
    // Port 70000 is above the 16-bit maximum of 65535, so it is rejected as an argument and never
    // tried.
    const std::vector<Case> cases = {
        {"refused", "127.0.0.1", UnusedPort(), "ConnectionRefused"},
        {"no such host", "", 80, "HostNotFound"},
        {"bad port", "127.0.0.1", 70000, "InvalidArgument"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TcpSocket socket;
        EXPECT_EQ(Connect(socket, c.host, c.port), c.error);
        EXPECT_FALSE(socket.IsConnected());
    }

    // A send on a socket that never connected must still call back with an error and not stay
    // silent.
    TcpSocket unconnected;
    Signal done;
    std::string error;
    unconnected.SendAsync({1, 2, 3}, [&](const std::string& e, std::size_t) {
        error = e;
        done.Notify();
    });
    ASSERT_TRUE(done.WaitFor(1));
    EXPECT_EQ(error, "NotConnected");
}

TEST(TcpSocketTest, ReportsAPeerCloseAsEmptyBytes) {
    EchoServer echo;
    echo.CloseNext();
    TcpSocket socket;
    ASSERT_EQ(Connect(socket, "127.0.0.1", echo.Port()), "");
    Signal done;
    std::string error = "not called";
    // Starts with one byte so that the empty check below proves the callback replaced it.
    std::vector<std::uint8_t> bytes{9};
    socket.ReceiveAsync(100, [&](const std::string& e, std::vector<std::uint8_t> b) {
        error = e;
        bytes = std::move(b);
        done.Notify();
    });
    ASSERT_TRUE(done.WaitFor(1));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(bytes.empty());
}

TEST(TcpSocketTest, RefusesASecondReceiveWhileOneIsPending) {
    EchoServer echo; // echoes nothing until something is sent, so the first receive waits
    TcpSocket socket;
    ASSERT_EQ(Connect(socket, "127.0.0.1", echo.Port()), "");
    Signal first, second;
    std::string firstError = "not called", secondError = "not called";
    std::vector<std::uint8_t> firstBytes;
    socket.ReceiveAsync(100, [&](const std::string& error, std::vector<std::uint8_t> bytes) {
        firstError = error;
        firstBytes = std::move(bytes);
        first.Notify();
    });
    socket.ReceiveAsync(100, [&](const std::string& error, std::vector<std::uint8_t>) {
        secondError = error;
        second.Notify();
    });
    // The refusal arrives while the first receive is still waiting, so the second signal alone is
    // enough to go on.
    ASSERT_TRUE(second.WaitFor(1));
    EXPECT_EQ(secondError, "AlreadyInProgress");
    EXPECT_EQ(first.Count(), 0);
    // The refused call must leave the first receive intact: the single byte 42 comes back as an
    // echo and completes it.
    socket.SendAsync({42}, [](const std::string&, std::size_t) {});
    ASSERT_TRUE(first.WaitFor(1));
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(firstBytes, std::vector<std::uint8_t>{42});
}

TEST(TcpSocketTest, NoCallbackAfterClose) {
    EchoServer echo;
    TcpSocket socket;
    ASSERT_EQ(Connect(socket, "127.0.0.1", echo.Port()), "");
    // Atomic because an unwanted callback would come from another thread while the test reads the
    // count.
    std::atomic<int> calls{0};
    socket.ReceiveAsync(100, [&](const std::string&, std::vector<std::uint8_t>) { ++calls; });
    // Close drops the pending receive without calling back. The send and connect that follow on
    // the closed socket must stay silent too, unlike on a socket that was never connected, where a
    // send reports NotConnected.
    socket.Close();
    EXPECT_TRUE(socket.IsClosed());
    socket.SendAsync({1}, [&](const std::string&, std::size_t) { ++calls; });
    socket.ConnectAsync("127.0.0.1", echo.Port(), [&](const std::string&) { ++calls; });

    // A second connection's echo arrives after anything the closed socket could still have produced.
    TcpSocket control;
    // The server can reach this connection only after it has seen the first one end, so the echo
    // also shows that Close() got through to the peer.
    ASSERT_EQ(Connect(control, "127.0.0.1", echo.Port()), "");
    Signal echoed;
    control.SendAsync({7}, [](const std::string&, std::size_t) {});
    control.ReceiveAsync(10, [&](const std::string&, std::vector<std::uint8_t>) { echoed.Notify(); });
    ASSERT_TRUE(echoed.WaitFor(1));
    EXPECT_EQ(calls.load(), 0);

    // Closing inside a callback is safe and ends the socket's callbacks too.
    Signal inside;
    control.SendAsync({8}, [](const std::string&, std::size_t) {});
    control.ReceiveAsync(10, [&](const std::string&, std::vector<std::uint8_t>) {
        control.Close();
        // Started on a socket that its own callback has just closed, so this receive must never
        // add to calls.
        control.ReceiveAsync(10, [&](const std::string&, std::vector<std::uint8_t>) { ++calls; });
        inside.Notify();
    });
    ASSERT_TRUE(inside.WaitFor(1));
    EXPECT_EQ(calls.load(), 0);
}

} // namespace
