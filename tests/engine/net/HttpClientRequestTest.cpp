/*
 * Runs the HTTP client against local servers and checks what it sends, what it hands back and when
 * its callbacks run. Most tests share a fixture with a 20-byte file and go through Fetch, which
 * starts a request, reads the body to its end and gathers the outcome. Tests about timeouts,
 * aborts and callback order start the request themselves and wait on a Signal. Routes and faults
 * are set before the request starts, and the server's record of requests shows what went over the
 * wire.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "NetTestSupport.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/SelfSignedCertificate.h"
#include "engine/net/HttpClientRequest.h"
#include "engine/net/HttpDate.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using namespace nettest;
using engine::HttpClientError;
using engine::HttpClientRequest;
using engine::HttpClientResponse;
using std::chrono::sys_seconds;
using testserver::BodyFraming;
using testserver::TestFault;
using testserver::TestReply;

// Twenty bytes, so that expected slices can be read off: offset 15 starts "fghij" and a cut after
// 7 bytes leaves "0123456". Changing it changes the lengths and ranges expected below.
const std::string CONTENT = "0123456789abcdefghij";
// Whole seconds, because an HTTP date has no fraction and the value must compare equal after the
// round trip.
const sys_seconds FILE_TIME = std::chrono::sys_days(std::chrono::year(2024) / 5 / 17) + std::chrono::hours(9);

class HttpClientRequestTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        WriteFile("pkg/file.bin", CONTENT, FILE_TIME);
    }
    // The request is not started yet, so a test can still change its fields, as the timeout test
    // does with this ten-second limit.
    std::shared_ptr<HttpClientRequest> Request(const std::string& path) {
        auto request = HttpClientRequest::Create(Url(path));
        request->timeout = 10s;
        return request;
    }
};

TEST_F(HttpClientRequestTest, AnswersStatusHeadersLengthAndDate) {
    auto fetched = Fetch(Request("/pkg/file.bin"));
    ASSERT_TRUE(fetched.completed);
    ASSERT_FALSE(fetched.response->Failed()) << fetched.response->ErrorText();
    EXPECT_EQ(fetched.response->StatusCode(), 200);
    EXPECT_EQ(fetched.response->StatusDescription(), "OK");
    EXPECT_EQ(fetched.response->ContentLength(), 20);
    EXPECT_EQ(fetched.response->LastModified(), FILE_TIME);
    EXPECT_EQ(fetched.response->GetResponseHeader("accept-ranges"), "bytes");
    EXPECT_EQ(fetched.body, CONTENT);
    EXPECT_TRUE(fetched.endOfStream);
    EXPECT_TRUE(fetched.readError.empty());

    auto sent = server->RequestsTo("/pkg/file.bin");
    ASSERT_EQ(sent.size(), 1u);
    // Asking for identity keeps the server from compressing, so lengths and ranges refer to the
    // file as stored.
    EXPECT_EQ(sent[0].Header("Accept-Encoding"), "identity");
    EXPECT_FALSE(sent[0].HasHeader("Range"));
    EXPECT_FALSE(sent[0].HasHeader("If-Modified-Since"));
}

// For a 206 the size of body is also the expected Content-Length, which covers the part sent and
// not the whole file.
struct RangeCase {
    const char* name;
    std::function<void(HttpClientRequest&)> setup;
    std::string rangeHeader;
    int status;
    std::string body;
};

TEST_F(HttpClientRequestTest, AsksForByteRanges) {
    // Both offsets are inclusive, so 2 to 4 yields three bytes. A negative argument counts back
    // from the end: -3 yields offsets 17 to 19. The last valid offset is 19, so a start at 20
    // selects nothing and answers 416.
    const std::vector<RangeCase> cases = {
        {"from an offset", [](HttpClientRequest& r) { r.AddRange(15); }, "bytes=15-", 206, "fghij"},
        {"between two offsets", [](HttpClientRequest& r) { r.AddRange(2, 4); }, "bytes=2-4", 206, "234"},
        {"the last bytes", [](HttpClientRequest& r) { r.AddRange(-3); }, "bytes=-3", 206, "hij"},
        {"past the end", [](HttpClientRequest& r) { r.AddRange(20); }, "bytes=20-", 416, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, at(0) below would still be the request of the first case.
        server->ClearRequests();
        auto request = Request("/pkg/file.bin");
        c.setup(*request);
        auto fetched = Fetch(request);
        ASSERT_TRUE(fetched.completed);
        // A 416 is still a complete answer: Failed stays false and the status carries the refusal.
        ASSERT_FALSE(fetched.response->Failed());
        EXPECT_EQ(fetched.response->StatusCode(), c.status);
        EXPECT_EQ(fetched.body, c.body);
        if (c.status == 206) {
            EXPECT_EQ(fetched.response->ContentLength(), static_cast<std::int64_t>(c.body.size()));
        }
        EXPECT_EQ(server->Requests().at(0).Header("Range"), c.rangeHeader);
    }
}

TEST_F(HttpClientRequestTest, SendsIfModifiedSinceAsAnHttpDate) {
    struct Case {
        const char* name;
        sys_seconds since;
        int status;
    };
    const sys_seconds yearOne = std::chrono::sys_days(std::chrono::year(1) / 1 / 1);
    // The file counts as changed only if its time is later than the date sent. With the file at
    // 09:00:00, the dates 09:00:00 and 10:00:00 give 304, while 08:59:59 gives 200.
    const std::vector<Case> cases = {
        {"unchanged since the file's time", FILE_TIME, 304},
        {"unchanged since later", FILE_TIME + std::chrono::hours(1), 304},
        {"changed since a second before", FILE_TIME - std::chrono::seconds(1), 200},
        {"changed since year one", yearOne, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearRequests();
        auto request = Request("/pkg/file.bin");
        request->ifModifiedSince = c.since;
        auto fetched = Fetch(request);
        ASSERT_TRUE(fetched.completed);
        EXPECT_EQ(fetched.response->StatusCode(), c.status);
        EXPECT_EQ(fetched.body, c.status == 200 ? CONTENT : "");
        EXPECT_TRUE(fetched.endOfStream);
        EXPECT_EQ(server->Requests().at(0).Header("If-Modified-Since"), engine::HttpDate::Format(c.since));
    }
    EXPECT_EQ(engine::HttpDate::Format(yearOne), "Mon, 01 Jan 0001 00:00:00 GMT");
}

TEST_F(HttpClientRequestTest, TimesOutWaitingForTheResponse) {
    // The server holds its answer for 5 s, the request gives up after 200 ms and the test waits at
    // most 4 s. A callback within 4 s therefore comes from the timeout and not from the late
    // answer.
    server->SetFault("/slow/", TestFault{.delay = 5s});
    server->AddRoute("/slow/answer", TestReply::Text(200, "late"));
    auto request = Request("/slow/answer");
    request->timeout = 200ms;
    auto begin = std::chrono::steady_clock::now();
    std::atomic<int> calls{0};
    Signal answered;
    std::shared_ptr<HttpClientResponse> response;
    request->BeginGetResponse([&](std::shared_ptr<HttpClientResponse> r) {
        response = r;
        ++calls;
        answered.Notify();
    });
    ASSERT_TRUE(answered.WaitFor(1, 4s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
    EXPECT_TRUE(response->Failed());
    EXPECT_EQ(response->Error(), HttpClientError::Timeout);
    EXPECT_EQ(response->StatusCode(), 0);
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(HttpClientRequestTest, FollowsRedirectsUpToTheLimit) {
    struct Case {
        int hops;
        int limit;
        bool follow;
        int status; // 0: failed with TooManyRedirects
    };
    // A limit equal to the number of hops is enough: two hops pass with limit 2 and fail with
    // limit 1. Limit 0 refuses the very first redirect. With following turned off, the 302 itself
    // is the answer.
    const std::vector<Case> cases = {
        {1, 1, true, 200}, {2, 1, true, 0}, {2, 2, true, 200}, {1, 0, true, 0}, {1, 5, false, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hops << " hops, limit " << c.limit << (c.follow ? "" : ", not followed"));
        server->SetFault("/pkg/", TestFault{.redirectHops = c.hops});
        auto request = Request("/pkg/file.bin");
        request->maximumRedirects = c.limit;
        request->allowAutoRedirect = c.follow;
        auto fetched = Fetch(request);
        ASSERT_TRUE(fetched.completed);
        if (c.status == 0) {
            EXPECT_TRUE(fetched.response->Failed());
            EXPECT_EQ(fetched.response->Error(), HttpClientError::TooManyRedirects);
            continue;
        }
        ASSERT_FALSE(fetched.response->Failed()) << fetched.response->ErrorText();
        EXPECT_EQ(fetched.response->StatusCode(), c.status);
        if (c.status == 200) {
            EXPECT_EQ(fetched.body, CONTENT);
            // The number in the path counts the hops still to go: two hops lead through /_hop/1/
            // to /_hop/0/. A followed chain thus ends at 0 whatever its length, and ResponseUri
            // names that last address, not the one requested.
            EXPECT_EQ(fetched.response->ResponseUri(), Url("/_hop/0/pkg/file.bin"));
        } else {
            EXPECT_EQ(fetched.response->GetResponseHeader("Location"), "/_hop/" + std::to_string(c.hops - 1) + "/pkg/file.bin");
        }
    }
}

TEST_F(HttpClientRequestTest, ReportsABodyCutShortAsAnError) {
    // Both framings announce where the body ends, by a length or by a final chunk, so a close
    // after 7 of 20 bytes can be recognised. A body delimited by the close itself is left out,
    // since there an early close looks like a normal end.
    for (auto framing : {BodyFraming::ContentLength, BodyFraming::Chunked}) {
        SCOPED_TRACE(static_cast<int>(framing));
        server->SetFault("/pkg/", TestFault{.cutAfterBytes = 7, .framing = framing});
        auto fetched = Fetch(Request("/pkg/file.bin"));
        ASSERT_TRUE(fetched.completed);
        ASSERT_FALSE(fetched.response->Failed()) << "the headers arrived in full";
        EXPECT_EQ(fetched.body, CONTENT.substr(0, 7));
        EXPECT_FALSE(fetched.endOfStream);
        EXPECT_NE(fetched.readError, "");
    }
}

TEST_F(HttpClientRequestTest, ReadsBodiesWithoutContentLength) {
    for (auto framing : {BodyFraming::Chunked, BodyFraming::CloseDelimited}) {
        SCOPED_TRACE(static_cast<int>(framing));
        server->SetFault("/pkg/", TestFault{.framing = framing});
        // Reads ask for at most 3 bytes. Twenty bytes then need at least seven reads, six of 3 and
        // one of 2, and an empty one reports the end, which makes the 8 checked below. Data
        // arriving in smaller pieces only adds reads.
        auto fetched = Fetch(Request("/pkg/file.bin"), 3);
        ASSERT_TRUE(fetched.completed);
        EXPECT_EQ(fetched.response->ContentLength(), -1);
        EXPECT_EQ(fetched.body, CONTENT);
        EXPECT_TRUE(fetched.endOfStream);
        EXPECT_GE(fetched.reads, 8) << "reads never answer more than asked for";
    }
}

TEST_F(HttpClientRequestTest, ThrottlesALargeBodyForASlowReaderWithoutLosingBytes) {
    // Larger than what the client buffers for a reader, so the connection must pause and resume.
    const std::string big = RandomBytes(12u << 20, 7);
    WriteFile("pkg/big.bin", big);
    auto fetched = Fetch(Request("/pkg/big.bin"), 16 * 1024, 60s);
    ASSERT_TRUE(fetched.completed);
    EXPECT_EQ(fetched.response->ContentLength(), static_cast<std::int64_t>(big.size()));
    ASSERT_EQ(fetched.body.size(), big.size());
    // Compared as a boolean, so a mismatch does not print two 12 MiB strings. The fatal size check
    // before it already reports a short or long body by its numbers.
    EXPECT_TRUE(fetched.body == big);
    EXPECT_TRUE(fetched.endOfStream);
}

TEST_F(HttpClientRequestTest, PostsABodyWithHeadersAndClosesWithoutKeepAlive) {
    server->AddRoute("/api", [](const testserver::RecordedRequest& r, TestReply& reply) {
        reply = TestReply::Text(201, "got " + std::to_string(r.body.size()));
    });
    auto request = Request("/api");
    request->method = "POST";
    // The length is given because a string built from the literal alone would end at the zero
    // byte. The route's answer "got 3" then shows that all three bytes arrived.
    request->body = std::string("a\0b", 3);
    request->keepAlive = false;
    EXPECT_TRUE(request->SetHeader("Content-Type", "application/octet-stream"));
    EXPECT_TRUE(request->SetHeader("X-Sign", "abc"));
    // A line break in a value would end the header line and start a second one. SetHeader answers
    // false, and the checks at the end confirm that neither name reached the server.
    EXPECT_FALSE(request->SetHeader("X-Bad", "one\r\nInjected: yes"));
    auto fetched = Fetch(request);
    ASSERT_TRUE(fetched.completed);
    EXPECT_EQ(fetched.response->StatusCode(), 201);
    EXPECT_EQ(fetched.body, "got 3");
    auto sent = server->RequestsTo("/api").at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, std::string("a\0b", 3));
    EXPECT_EQ(sent.Header("X-Sign"), "abc");
    EXPECT_EQ(sent.Header("Connection"), "close");
    EXPECT_FALSE(sent.HasHeader("X-Bad"));
    EXPECT_FALSE(sent.HasHeader("Injected"));
}

TEST_F(HttpClientRequestTest, ServesManyRequestsInParallel) {
    constexpr int COUNT = 24;
    // Size and seed both depend on i, so an answer delivered to the wrong request shows up in its
    // length as well as its bytes.
    for (int i = 0; i < COUNT; ++i) WriteFile("many/" + std::to_string(i), RandomBytes(100000 + i, i));
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element without a lock and the
    // vector does not move its elements meanwhile.
    std::vector<Fetched> results(COUNT);
    for (int i = 0; i < COUNT; ++i)
        threads.emplace_back([&, i] { results[i] = Fetch(Request("/many/" + std::to_string(i)), 8192); });
    for (auto& t : threads) t.join();
    for (int i = 0; i < COUNT; ++i) {
        ASSERT_TRUE(results[i].completed) << i;
        ASSERT_FALSE(results[i].response->Failed()) << i << ": " << results[i].response->ErrorText();
        EXPECT_EQ(results[i].response->StatusCode(), 200) << i;
        EXPECT_EQ(results[i].readError, "") << i;
        EXPECT_EQ(results[i].body.size(), static_cast<size_t>(100000 + i)) << i;
        EXPECT_TRUE(results[i].body == RandomBytes(100000 + i, i)) << i;
    }
}

TEST_F(HttpClientRequestTest, CallsBackOnPoolThreadsOnlyAndStartsOnce) {
    // The client does not accept this scheme. Starting still succeeds, and the refusal arrives
    // through the callback as InvalidRequest.
    auto request = HttpClientRequest::Create("ftp://127.0.0.1/file");
    Signal answered;
    std::thread::id callbackThread;
    std::shared_ptr<HttpClientResponse> response;
    ASSERT_TRUE(request->BeginGetResponse([&](std::shared_ptr<HttpClientResponse> r) {
        callbackThread = std::this_thread::get_id();
        response = r;
        answered.Notify();
    }));
    // This callback notifies the same signal, so if it ran, the count would reach 2 and the last
    // check of the test would fail.
    EXPECT_FALSE(request->BeginGetResponse([&](std::shared_ptr<HttpClientResponse>) { answered.Notify(); }));
    ASSERT_TRUE(answered.WaitFor(1));
    // A callback run inside BeginGetResponse on the caller's thread could deadlock a caller
    // holding a lock that the callback also takes.
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(response->Error(), HttpClientError::InvalidRequest);

    // A read on a failed response answers its error, asynchronously as well.
    Signal read;
    std::string error;
    response->BeginRead(10, [&](std::vector<std::uint8_t>, const std::string& e, bool) {
        error = e;
        read.Notify();
    });
    ASSERT_TRUE(read.WaitFor(1));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(answered.WaitFor(2, 50ms)) << "the refused second start never calls back";
}

TEST_F(HttpClientRequestTest, RefusedConnectionIsReported) {
    auto request = HttpClientRequest::Create("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x");
    // The connection is refused before any HTTP exchange, yet the request completes with a
    // response that carries the error.
    auto fetched = Fetch(request);
    ASSERT_TRUE(fetched.completed);
    EXPECT_EQ(fetched.response->Error(), HttpClientError::ConnectionRefused) << fetched.response->ErrorText();
}

TEST_F(HttpClientRequestTest, AbortDropsTheLateAnswer) {
    // Both requests wait in the route until the test lets them go; only the second is kept.
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    server->AddRoute("/held", [&](const testserver::RecordedRequest&, TestReply& reply) {
        std::unique_lock<std::mutex> lock(gate);
        // The wait is bounded, so the handler ends even if open is never set.
        opened.wait_for(lock, test_support::HANG_LIMIT, [&] { return open; });
        reply = TestReply::Text(200, "answer");
    });
    auto aborted = Request("/held");
    auto kept = Request("/held");
    Signal abortedCalls, keptCalls;
    aborted->BeginGetResponse([&](std::shared_ptr<HttpClientResponse>) { abortedCalls.Notify(); });
    // Abort comes only after the server has recorded the request, so it drops an answer in
    // progress and not a request that was never sent.
    ASSERT_TRUE(server->WaitForRequests(1, test_support::HANG_LIMIT));
    aborted->Abort();
    EXPECT_TRUE(aborted->IsAborted());
    kept->BeginGetResponse([&](std::shared_ptr<HttpClientResponse>) { keptCalls.Notify(); });
    ASSERT_TRUE(server->WaitForRequests(2, test_support::HANG_LIMIT));
    {
        // Set under the mutex, so a handler cannot find the flag false and then miss the
        // notification before it sleeps.
        std::lock_guard<std::mutex> lock(gate);
        open = true;
    }
    opened.notify_all();
    // Both handlers are let go together, so once the kept answer is in, the aborted one is due as
    // well; the 100 ms below allow for it coming second.
    ASSERT_TRUE(keptCalls.WaitFor(1));
    EXPECT_FALSE(abortedCalls.WaitFor(1, 100ms));
}

TEST_F(HttpClientRequestTest, AbortInsideAReadStopsFurtherReads) {
    // 2 MiB leaves plenty to read after the first 1024 bytes, so the second read would have data
    // to deliver if the abort did not stop it.
    WriteFile("pkg/big.bin", RandomBytes(2u << 20));
    auto request = Request("/pkg/big.bin");
    Signal reads;
    std::atomic<int> after{0};
    request->BeginGetResponse([&](std::shared_ptr<HttpClientResponse> response) {
        response->BeginRead(1024, [&, response](std::vector<std::uint8_t>, const std::string&, bool) {
            request->Abort();
            // Queued after the abort: must never run.
            response->BeginRead(1024, [&](std::vector<std::uint8_t>, const std::string&, bool) { ++after; });
            reads.Notify();
        });
    });
    ASSERT_TRUE(reads.WaitFor(1));
    // The pause gives a wrongly queued read time to run before its counter is checked.
    EXPECT_FALSE(reads.WaitFor(2, 100ms));
    EXPECT_EQ(after.load(), 0);
}

TEST(HttpClientReadTest, ASecondReadWhileOneIsPendingFails) {
    // The headers come, the body never does: the first read stays pending.
    StallingServer stalling("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n");
    auto request = HttpClientRequest::Create("http://127.0.0.1:" + std::to_string(stalling.Port()) + "/");
    Signal second, first;
    std::string secondError, firstError;
    request->BeginGetResponse([&](std::shared_ptr<HttpClientResponse> response) {
        response->BeginRead(10, [&, response](std::vector<std::uint8_t>, const std::string& error, bool) {
            firstError = error;
            first.Notify();
        });
        response->BeginRead(10, [&](std::vector<std::uint8_t>, const std::string& error, bool) {
            secondError = error;
            second.Notify();
        });
    });
    ASSERT_TRUE(second.WaitFor(1));
    EXPECT_NE(secondError.find("already pending"), std::string::npos) << secondError;
    // Refusing the second read must not complete or cancel the first.
    EXPECT_EQ(first.Count(), 0);
    stalling.Release(); // closes the connection 10 bytes short
    ASSERT_TRUE(first.WaitFor(1));
    EXPECT_FALSE(firstError.empty());
}

class HttpsTest : public ::testing::Test {
protected:
    // The order matters: the certificate files must exist before the server loads them, and the
    // port must be bound before Url can name it.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "nettls-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the path is taken from pattern only
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::string error;
        ASSERT_TRUE(certificate.Make(folder, error)) << error;
        server = std::make_unique<httplib::SSLServer>(certificate.certificateFile.c_str(), certificate.keyFile.c_str());
        ASSERT_TRUE(server->is_valid());
        server->set_keep_alive_timeout(0); // so that stop does not wait for the client's idle connection
        server->Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // The loop below holds SetUp back until the server runs, so that a test's first request
        // and the later stop both meet a running server.
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the server may be null
        // and the thread not started. stop comes before join because the thread stays in
        // listen_after_bind until then.
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/secret"; }

    std::filesystem::path folder;
    testserver::SelfSignedCertificate certificate;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

TEST_F(HttpsTest, RejectsASelfSignedServerAndTrustsAGivenCa) {
    // No CA file is set, and a self-signed certificate leads to no authority the client knows, so
    // the handshake fails.
    auto rejected = Fetch(HttpClientRequest::Create(Url()));
    ASSERT_TRUE(rejected.completed);
    EXPECT_TRUE(rejected.response->Failed());
    EXPECT_EQ(rejected.response->Error(), HttpClientError::TlsFailure) << rejected.response->ErrorText();

    auto trusting = HttpClientRequest::Create(Url());
    // A self-signed certificate is its own issuer, so giving it as the CA file completes the chain
    // for this request.
    trusting->caFile = certificate.certificateFile.string();
    auto accepted = Fetch(trusting);
    ASSERT_TRUE(accepted.completed);
    ASSERT_FALSE(accepted.response->Failed()) << accepted.response->ErrorText();
    EXPECT_EQ(accepted.body, "secret");
}

} // namespace
