/*
 * Runs an HTTP listener on a local port and sends it real requests, to check the two ways of
 * answering them. A request goes to the handler with the longest matching prefix; if none matches
 * it gets a 404 or, with queueUnhandled set, waits in a queue until GetContext hands it to a
 * caller who answers through its context. Queue tests send and answer on different threads, since
 * the client blocks until the answer comes. Settings are changed before Start, while the listener
 * is not running.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "NetTestSupport.h"
#include "engine/net/HttpListener.h"

namespace {

using namespace nettest;
using engine::HttpListener;
using engine::HttpListenerContext;
using engine::HttpListenerRequest;
using engine::HttpListenerResponse;

class HttpListenerTest : public ::testing::Test {
protected:
    void TearDown() override { listener.Stop(); }
    // Call it after Start, since the port is read here. Each call builds its own client, so
    // threads do not share one.
    httplib::Client Client() {
        httplib::Client client("127.0.0.1", listener.Port());
        client.set_read_timeout(10, 0);
        return client;
    }
    HttpListener listener;
};

TEST_F(HttpListenerTest, HandlersServeTheLongestMatchingPrefix) {
    // Written on a worker thread; the answer travelling through the socket is no synchronisation to the compiler.
    std::mutex seenMutex;
    HttpListenerRequest seen;
    listener.AddHandler("/", [](const HttpListenerRequest&, HttpListenerResponse& response) {
        response = HttpListenerResponse::Make(200, "root");
    });
    // "/console/run it" matches both this prefix and "/"; the 201 below shows that the longer one
    // wins.
    listener.AddHandler("/console/", [&](const HttpListenerRequest& request, HttpListenerResponse& response) {
        {
            std::lock_guard<std::mutex> lock(seenMutex);
            seen = request;
        }
        response = HttpListenerResponse::Make(201, "0123456789", "application/json");
        response.headers.Add("X-Served-By", "console");
    });
    listener.AddHandler("/boom", [](const HttpListenerRequest&, HttpListenerResponse&) {
        throw std::runtime_error("handler failure");
    });
    ASSERT_TRUE(listener.Start());
    EXPECT_GT(listener.Port(), 0);
    EXPECT_TRUE(listener.IsListening());

    auto client = Client();
    auto res = client.Post("/console/run%20it?command=a%20b&index=3", {{"X-Key", "k"}, {"Range", "bytes=2-3"}}, "payload",
                           "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 201);
    EXPECT_EQ(res->body, "0123456789") << "a Range header never cuts a handler's answer";
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(res->get_header_value("X-Served-By"), "console");
    {
        std::lock_guard<std::mutex> lock(seenMutex);
        // path is decoded and has no query, while rawTarget keeps the text as sent: run%20it
        // becomes "run it" only in path. Header names match without regard to case.
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, "/console/run it");
        EXPECT_EQ(seen.rawTarget, "/console/run%20it?command=a%20b&index=3");
        EXPECT_EQ(seen.QueryValue("command"), "a b");
        EXPECT_EQ(seen.QueryValue("index"), "3");
        EXPECT_FALSE(seen.HasQuery("other"));
        EXPECT_EQ(seen.Header("x-key"), "k");
        EXPECT_EQ(seen.body, "payload");
        EXPECT_EQ(seen.remoteAddress, "127.0.0.1");
        EXPECT_EQ(seen.localPort, listener.Port());
    }

    EXPECT_EQ(client.Get("/other")->body, "root");
    // The handler's exception becomes a 500 for this one request, and the listener goes on
    // serving.
    EXPECT_EQ(client.Get("/boom")->status, 500);
    listener.RemoveHandler("/");
    // No remaining prefix matches /other and queueUnhandled is not set in this test, so the answer
    // is a 404 at once.
    EXPECT_EQ(client.Get("/other")->status, 404);
}

TEST_F(HttpListenerTest, PollingCallersAnswerQueuedRequestsFromAnyThread) {
    listener.queueUnhandled = true;
    ASSERT_TRUE(listener.Start());
    EXPECT_EQ(listener.GetContext(20ms), nullptr) << "nothing queued yet";

    std::thread client([&] {
        auto res = Client().Get("/console/out?x=1");
        // A fatal assertion inside a thread returns from this lambda only, so the test itself goes
        // on and still joins the thread.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, "answered later");
    });
    auto context = listener.GetContext(5s);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->Request().path, "/console/out");
    EXPECT_EQ(context->Request().QueryValue("x"), "1");
    EXPECT_TRUE(context->IsPending());
    std::thread responder([context] { EXPECT_TRUE(context->Respond(HttpListenerResponse::Make(200, "answered later"))); });
    responder.join();
    client.join();
    EXPECT_FALSE(context->Respond(HttpListenerResponse::Make(200, "twice"))) << "one answer per request";
}

TEST_F(HttpListenerTest, UnansweredRequestsEndWithinTheTimeLimit) {
    listener.queueUnhandled = true;
    // A request nobody takes gets 503 once these 100 ms are over, while a context dropped without
    // an answer gives 500. The status therefore tells which of the two happened.
    listener.responseTimeLimit = 100ms;
    ASSERT_TRUE(listener.Start());
    EXPECT_EQ(Client().Get("/never-picked")->status, 503);

    std::thread dropped([&] {
        // Must return the second request and not the expired first one, or /dropped would be left
        // waiting and end with 503.
        auto context = listener.GetContext(5s);
        ASSERT_NE(context, nullptr);
        // Dropped without an answer: the connection hears at once rather than at the time limit.
    });
    EXPECT_EQ(Client().Get("/dropped")->status, 500);
    dropped.join();
    EXPECT_EQ(listener.QueuedCount(), 0u);
}

TEST_F(HttpListenerTest, StopEndsWaitingRequestsCleanly) {
    listener.queueUnhandled = true;
    ASSERT_TRUE(listener.Start());
    std::atomic<int> answered503{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 2; ++i)
        clients.emplace_back([&] {
            auto res = Client().Get("/wait");
            if (res && res->status == 503) ++answered503;
        });
    auto taken = listener.GetContext(5s); // one taken and held, the other left in the queue
    ASSERT_NE(taken, nullptr);
    // Starts before the wait for the queue, so the 5 s bound below covers that wait as well as
    // Stop.
    auto begin = std::chrono::steady_clock::now();
    while (listener.QueuedCount() < 1 && std::chrono::steady_clock::now() - begin < 5s) std::this_thread::yield();
    // Stop has to answer both requests, the one held in taken and the one still queued, with a 503
    // each. Otherwise the client threads would sit in Get until their 10 s read timeout.
    listener.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    for (auto& c : clients) c.join();
    EXPECT_EQ(answered503.load(), 2);
    EXPECT_FALSE(taken->Respond(HttpListenerResponse::Make(200, "too late")));
    EXPECT_FALSE(listener.IsListening());
    EXPECT_EQ(listener.GetContext(10ms), nullptr);
}

TEST_F(HttpListenerTest, BindsTheChosenAddressAndReportsABusyPort) {
    listener.bindAddress = "0.0.0.0";
    listener.AddHandler("/", [](const HttpListenerRequest&, HttpListenerResponse& r) { r = HttpListenerResponse::Make(200, "any"); });
    ASSERT_TRUE(listener.Start());
    EXPECT_EQ(Client().Get("/")->body, "any") << "every interface includes loopback";

    HttpListener second;
    second.bindAddress = "0.0.0.0";
    // Port answers the port actually bound, which the first listener still holds, so the second
    // bind has to fail.
    second.port = listener.Port();
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.LastError().empty());
    EXPECT_FALSE(second.IsListening());

    listener.Stop();
    listener.bindAddress = "127.0.0.1";
    // The handler added before the first Start is still in place after Stop, as the answer below
    // shows.
    ASSERT_TRUE(listener.Start()) << "a stopped listener starts again";
    EXPECT_EQ(Client().Get("/")->body, "any");
}

// Two requests on one connection, the second written once the first is answered: how many answers come back
// before the listener closes it.
int AnswersOnOneConnection(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // recv gives up after 10 s, so a connection that neither answers nor closes cannot hang the
    // test.
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    auto count = [](const std::string& text) {
        int n = 0;
        for (auto at = text.find("HTTP/1.1 200"); at != std::string::npos; at = text.find("HTTP/1.1 200", at + 1)) ++n;
        return n;
    };
    const std::string request = "GET /a HTTP/1.1\r\nHost: x\r\n\r\n";
    std::string answers;
    char buffer[4096];
    // If the listener closes after one answer, the second round finds the connection closed: send
    // fails or recv answers 0, and the count stays 1. If the connection stays open, both rounds
    // complete and the count is 2.
    for (int sent = 1; sent <= 2; ++sent) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would end the test process.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0) break;
        // An answer may arrive in pieces, so reading goes on until there are as many status lines
        // as requests and the text ends with the body. The count is needed too: in round two the
        // first answer's "ok" still ends the text.
        ssize_t got = 1;
        // Each answer ends with its two-byte body "ok".
        while (!(count(answers) == sent && answers.ends_with("ok")) && (got = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answers.append(buffer, static_cast<std::size_t>(got));
        if (got <= 0) break;
    }
    close(fd);
    return count(answers);
}

TEST_F(HttpListenerTest, KeepAliveDecidesHowManyRequestsAConnectionCarries) {
    struct Case {
        int keepAliveSeconds;
        int answers;
    };
    for (const Case& c : {Case{0, 1}, Case{5, 2}}) {
        SCOPED_TRACE("keepAliveSeconds " + std::to_string(c.keepAliveSeconds));
        // Has nothing to stop in the first round; in the second it lets the listener start again
        // with the new keepAliveSeconds.
        listener.Stop();
        listener.keepAliveSeconds = c.keepAliveSeconds;
        listener.AddHandler("/", [](const HttpListenerRequest&, HttpListenerResponse& r) { r = HttpListenerResponse::Make(200, "ok"); });
        ASSERT_TRUE(listener.Start());
        EXPECT_EQ(AnswersOnOneConnection(listener.Port()), c.answers);
    }
}

TEST_F(HttpListenerTest, MultipartFormBodiesArriveAsParts) {
    listener.queueUnhandled = true;
    ASSERT_TRUE(listener.Start());
    std::thread client([&] {
        // Eight bytes with a zero byte, a line break and two dashes, which code working on C
        // strings or searching loosely for a boundary would cut. The explicit length keeps what
        // follows the zero byte.
        httplib::MultipartFormDataItems items = {{"file", std::string("P\0K\r\n--x", 8), "a.zip", "application/zip"},
                                                 {"filename", "a.zip", "", ""}};
        auto res = Client().Post("/upload", items);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    });
    auto context = listener.GetContext(5s);
    ASSERT_NE(context, nullptr);
    // A reference into context, which must stay alive through the checks. The form's data sits in
    // formParts and body stays empty.
    const HttpListenerRequest& request = context->Request();
    EXPECT_TRUE(request.body.empty());
    ASSERT_EQ(request.formParts.size(), 2u);
    EXPECT_EQ(request.formParts[0].name, "file");
    EXPECT_EQ(request.formParts[0].filename, "a.zip");
    EXPECT_EQ(request.formParts[0].contentType, "application/zip");
    EXPECT_EQ(request.formParts[0].content, std::string("P\0K\r\n--x", 8)) << "bytes as sent";
    EXPECT_EQ(request.formParts[1].name, "filename");
    EXPECT_EQ(request.formParts[1].contentType, "");
    EXPECT_EQ(request.formParts[1].content, "a.zip");
    context->Respond(HttpListenerResponse::Make(200, "ok"));
    client.join();
}

} // namespace
