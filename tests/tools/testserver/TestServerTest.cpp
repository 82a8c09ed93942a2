/*
 * Drives the test server over real connections on the loopback address and compares status,
 * headers, body and the server's own request log. The fixture supplies a running server and one
 * file of known bytes and date; a test then adds routes, faults or files and sends requests
 * through httplib. Faults and the log belong to the server and last from one request to the next,
 * so tests that reuse it replace or clear them on the way. HTTPS is tested on a separate server,
 * which needs its certificate before it starts, and the date functions are tested without any
 * server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/HttpTime.h"
#include "tools/testserver/lib/SelfSignedCertificate.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace testserver {
namespace {

using namespace std::chrono_literals;
using std::chrono::sys_seconds;

// No byte occurs twice, so a received part shows its own offset: "a" is byte 10 and "j" is byte
// 19.
const std::string CONTENT = "0123456789abcdefghij"; // 20 bytes
// 1 March 2024, 12:00:00 UTC, in whole seconds because HTTP dates carry nothing finer.
const sys_seconds FILE_TIME = std::chrono::sys_days(std::chrono::year(2024) / 3 / 1) + std::chrono::hours(12);

class TestServerTest : public TestServerFixture {
protected:
    // The base set-up comes first; the file is then written with a fixed modification time, which
    // the date tests rely on.
    void SetUp() override {
        TestServerFixture::SetUp();
        WriteFile("files/data.bin", CONTENT, FILE_TIME);
    }
    // The port is read at the call, so the server must be running by then. The read timeout of 5
    // seconds turns an answer that never comes into a failed request instead of a hanging test.
    httplib::Client Client() {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_read_timeout(5, 0);
        return client;
    }
};

struct FileCase {
    const char* name;
    httplib::Headers headers;
    int status;
    std::string body;
    // Empty also stands for a missing header, as httplib returns an empty string for one that is
    // not there.
    std::string contentRange;
};

TEST_F(TestServerTest, ServesFilesByTheRulesOfRangesAndDates) {
    const std::string atFileTime = HttpTime::Format(FILE_TIME);
    // One second is the smallest step an HTTP date can express, so this is the closest date that
    // still counts as earlier.
    const std::string before = HttpTime::Format(FILE_TIME - std::chrono::seconds(1));
    // Ranges are inclusive and count from 0: "bytes=15-" means bytes 15 to 19, five of them, and
    // "bytes=-3" means the last three, 20 - 3 = 17 to 19. Byte 20 is the first that does not
    // exist, hence 416 with only the total length in Content-Range.
    const std::vector<FileCase> cases = {
        {"whole file", {}, 200, CONTENT, ""},
        {"open range", {{"Range", "bytes=15-"}}, 206, "fghij", "bytes 15-19/20"},
        {"closed range", {{"Range", "bytes=2-4"}}, 206, "234", "bytes 2-4/20"},
        {"range past the end is clipped", {{"Range", "bytes=18-99"}}, 206, "ij", "bytes 18-19/20"},
        {"suffix range", {{"Range", "bytes=-3"}}, 206, "hij", "bytes 17-19/20"},
        {"range starting after the end", {{"Range", "bytes=20-"}}, 416, "", "bytes */20"},
        {"several ranges get the whole file", {{"Range", "bytes=0-1,4-5"}}, 200, CONTENT, ""},
        {"not modified at the same second", {{"If-Modified-Since", atFileTime}}, 304, "", ""},
        {"modified since an earlier time", {{"If-Modified-Since", before}}, 200, CONTENT, ""},
        {"year one is older than anything", {{"If-Modified-Since", "Mon, 01 Jan 0001 00:00:00 GMT"}}, 200, CONTENT, ""},
        {"an unreadable date is ignored", {{"If-Modified-Since", "yesterday"}}, 200, CONTENT, ""},
    };
    auto client = Client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = client.Get("/files/data.bin", c.headers);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange);
        // Date and range support are expected on the 304 and 416 answers too, not just on those
        // with a body.
        EXPECT_EQ(res->get_header_value("Last-Modified"), atFileTime);
        EXPECT_EQ(res->get_header_value("Accept-Ranges"), "bytes");
        // For a part, the length is that of the part: 5 for "bytes=15-", not 20.
        if (c.status == 200 || c.status == 206) {
            EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(c.body.size()));
        }
    }
}

TEST_F(TestServerTest, RefusesPathsOutsideTheRootAndMissingFiles) {
    auto client = Client();
    EXPECT_EQ(client.Get("/files/missing.bin")->status, 404);
    EXPECT_EQ(client.Get("/files")->status, 404); // a folder is not a file
    // Resolved, this path would name the existing file inside the root, so the 403 shows that the
    // ".." itself is refused.
    EXPECT_EQ(client.Get("/files/../files/data.bin")->status, 403);
    // "%2e%2e" decodes to "..", so the escaped spelling has to meet the same refusal.
    EXPECT_EQ(client.Get("/files/%2e%2e/files/data.bin")->status, 403);
}

TEST_F(TestServerTest, HeadReportsTheLengthWithoutABody) {
    auto res = Client().Head("/files/data.bin");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The length a GET would deliver, although no byte of the body is sent.
    EXPECT_EQ(res->get_header_value("Content-Length"), "20");
    EXPECT_TRUE(res->body.empty());
}

TEST_F(TestServerTest, PostIsAnsweredWithTheFileAtItsPath) {
    auto res = Client().Post("/files/data.bin", "{}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body.size(), 20u);
    EXPECT_EQ(Client().Post("/files/missing.json", "{}", "application/json")->status, 404);
    // The last logged request to this path is the first POST above; the one to missing.json has
    // another path and is not in this list.
    EXPECT_EQ(server->RequestsTo("/files/data.bin").back().body, "{}");
}

// Shows how a route is chosen: by path, by an optional method and by a trailing "*". What no route
// takes ends here as a 404.
TEST_F(TestServerTest, RoutesAnswerByPathMethodAndPrefix) {
    server->AddRoute("/api/echo", [](const RecordedRequest& request, TestReply& reply) {
        // Joins method, body and query value so that one comparison covers all three. "%E4%B8%AD"
        // must arrive decoded, as the three bytes E4 B8 AD.
        reply = TestReply::Text(201, request.method + ":" + request.body + ":" + request.Param("q"));
    });
    server->AddRoute("/api/only-post", TestReply::Text(200, "posted"), "POST");
    // Both tree routes fit "/api/tree/special", and the exact one must answer. "/api/tree/a/b"
    // shows that the "*" spans more than one path segment.
    server->AddRoute("/api/tree/*", TestReply::Text(200, "tree"));
    server->AddRoute("/api/tree/special", TestReply::Text(200, "special"));
    server->AddRoute("/api/fixed", TestReply::Text(418, "teapot").WithHeader("X-Kind", "fixed"));

    auto client = Client();
    auto echo = client.Post("/api/echo?q=%E4%B8%AD", "body", "text/plain");
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->status, 201);
    EXPECT_EQ(echo->body, "POST:body:\xE4\xB8\xAD");
    // The path is known but only for POST, so a GET gets the same 404 as an unknown path.
    EXPECT_EQ(client.Get("/api/only-post")->status, 404);
    EXPECT_EQ(client.Post("/api/only-post", "", "text/plain")->body, "posted");
    EXPECT_EQ(client.Get("/api/tree/a/b")->body, "tree");
    EXPECT_EQ(client.Get("/api/tree/special")->body, "special");
    auto fixed = client.Get("/api/fixed");
    EXPECT_EQ(fixed->status, 418);
    EXPECT_EQ(fixed->get_header_value("X-Kind"), "fixed");

    server->RemoveRoute("/api/fixed");
    EXPECT_EQ(client.Get("/api/fixed")->status, 404);
}

TEST_F(TestServerTest, AFilledFileNamesTheServerItselfAndIsReadAtEachRequest) {
    // Two placeholders stand side by side, so the replacement must go on right behind the one it
    // has just filled.
    WriteFile("catalogue.json", R"({"a": "{{SERVER}}/x", "b": "{{SERVER}}{{SERVER}}"})");
    server->AddFilledFile("/summary", "catalogue.json");
    auto client = Client();
    // The query takes no part in finding the route.
    auto first = client.Get("/summary?p=android");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    const std::string base = server->BaseUrl();
    EXPECT_EQ(first->body, R"({"a": ")" + base + R"(/x", "b": ")" + base + base + R"("})");
    // The request path has no extension, so the type cannot have been taken from it.
    EXPECT_EQ(first->get_header_value("Content-Type"), "application/json");
    // The file changes without a new AddFilledFile, so the next answer proves that it is read
    // again. The unclosed placeholder must come through as plain text.
    WriteFile("catalogue.json", "{{SERVER");
    EXPECT_EQ(client.Get("/summary")->body, "{{SERVER");
    std::filesystem::remove(root / "catalogue.json");
    EXPECT_EQ(client.Get("/summary")->status, 404);
}

TEST_F(TestServerTest, CutsTheBodyAndClosesTheConnection) {
    // Applies to paths that start with "/files/". The header still promises 20 bytes while only 7
    // are sent.
    server->SetFault("/files/", TestFault{.cutAfterBytes = 7});
    auto res = Client().Get("/files/data.bin");
    // httplib's client reports a body shorter than its Content-Length as a failed read.
    EXPECT_FALSE(res);
    EXPECT_EQ(res.error(), httplib::Error::Read);

    // Through a ranged request, the cut counts the bytes of the part.
    std::string received;
    // The part from byte 10 is "abcdefghij", and a cut after 7 leaves "abcdefg". The receiver
    // callback is used because it hands over the bytes that came even though the request as a
    // whole fails.
    auto ranged = Client().Get("/files/data.bin", {{"Range", "bytes=10-"}},
                               [&](const char* data, size_t size) {
                                   received.append(data, size);
                                   return true;
                               });
    EXPECT_FALSE(ranged);
    EXPECT_EQ(received, "abcdefg");
}

TEST_F(TestServerTest, StallsTheBodyWithTheConnectionOpenUntilItStops) {
    server->SetFault("/files/", TestFault{.stallAfterBytes = 5, .stallFor = std::chrono::hours(1)});
    // Guards received, ended and succeeded, which the reader thread writes while the test thread
    // looks at them.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string received;
    bool ended = false, succeeded = true;
    std::thread reader([&] {
        // Client() is not used here, since its timeout of 5 seconds could end the read before the
        // server does.
        httplib::Client client("127.0.0.1", server->Port());
        client.set_read_timeout(3600, 0); // only the server's stop may end this read
        auto res = client.Get("/files/data.bin", [&](const char* data, size_t size) {
            std::lock_guard<std::mutex> lock(mutex);
            received.append(data, size);
            arrived.notify_all();
            return true;
        });
        std::lock_guard<std::mutex> lock(mutex);
        succeeded = static_cast<bool>(res);
        ended = true;
        arrived.notify_all();
    });
    {
        // The first five bytes come, then nothing: the answer is neither done nor cut while the server runs.
        std::unique_lock<std::mutex> lock(mutex);
        // The bytes may come in several pieces, so the wait is for the amount and not for one
        // wake-up. The block around it frees the mutex before Stop; the reader needs it to record
        // its end, and the join would otherwise wait forever.
        ASSERT_TRUE(arrived.wait_for(lock, 60s, [&] { return received.size() >= 5; }));
        EXPECT_EQ(received, "01234");
        EXPECT_FALSE(ended);
    }
    server->Stop(); // ends the stall; the connection closes short of its length
    reader.join();
    // No lock is needed any more: the join puts all writes of the reader before these reads.
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(received, "01234");
}

TEST(TestServerTlsTest, ServesHttpsWithAGivenCertificate) {
    test_support::TempFolder folder("tls");
    SelfSignedCertificate certificate;
    std::string error;
    ASSERT_TRUE(certificate.Make(folder.Path(), error)) << error;
    TestServer server;
    // Both files are set before Start, after which the base URL begins with https.
    server.certificateFile = certificate.certificateFile;
    server.keyFile = certificate.keyFile;
    server.AddRoute("/hello", TestReply::Text(200, "hello"));
    ASSERT_TRUE(server.Start());
    // rfind with position 0 can match only at the start, so 0 means that the URL begins with this
    // text.
    EXPECT_EQ(server.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);

    httplib::SSLClient trusting("127.0.0.1", server.Port());
    // A self-signed certificate is its own issuer, so the client can be given the same file as its
    // authority.
    trusting.set_ca_cert_path(certificate.certificateFile.c_str());
    auto res = trusting.Get("/hello");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->body, "hello");

    httplib::SSLClient plain("127.0.0.1", server.Port());
    plain.enable_server_certificate_verification(true);
    plain.set_ca_cert_path("/nonexistent-ca.pem");
    EXPECT_FALSE(plain.Get("/hello")); // not signed by anything the client trusts
    server.Stop();
}

TEST_F(TestServerTest, FramesBodiesWithoutContentLength) {
    for (auto framing : {BodyFraming::Chunked, BodyFraming::CloseDelimited}) {
        SCOPED_TRACE(static_cast<int>(framing));
        // The second round replaces the fault of the first, as both use the same prefix.
        server->SetFault("/files/", TestFault{.framing = framing});
        auto res = Client().Get("/files/data.bin");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, CONTENT);
        // The end of the body is marked by a last empty chunk or by the closing of the connection,
        // so the client takes the body as complete without a length.
        EXPECT_FALSE(res->has_header("Content-Length"));
        EXPECT_EQ(res->get_header_value("Transfer-Encoding"), framing == BodyFraming::Chunked ? "chunked" : "");
    }
}

TEST_F(TestServerTest, AnswersAChosenStatusAndAChangedDate) {
    server->SetFault("/files/", TestFault{.status = 503});
    EXPECT_EQ(Client().Get("/files/data.bin")->status, 503);

    const auto later = FILE_TIME + std::chrono::hours(24);
    server->SetFault("/files/", TestFault{.lastModified = later});
    // The client's copy dates from FILE_TIME, a day before the date the server now claims, so the
    // full file is sent instead of a 304.
    auto res = Client().Get("/files/data.bin", {{"If-Modified-Since", HttpTime::Format(FILE_TIME)}});
    EXPECT_EQ(res->status, 200) << "the file now looks changed";
    EXPECT_EQ(res->get_header_value("Last-Modified"), HttpTime::Format(later));

    server->ClearFaults();
    // The same request without the fault meets the real date again, which equals the one sent.
    EXPECT_EQ(Client().Get("/files/data.bin", {{"If-Modified-Since", HttpTime::Format(FILE_TIME)}})->status, 304);
}

TEST_F(TestServerTest, RedirectsTheGivenNumberOfHops) {
    for (int hops : {1, 2}) {
        SCOPED_TRACE(hops);
        // Leaves only the requests of this round in the log, so that their number can be compared
        // with the hops.
        server->ClearRequests();
        server->SetFault("/files/", TestFault{.redirectHops = hops});
        auto client = Client();
        client.set_follow_location(true);
        auto res = client.Get("/files/data.bin?x=1");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, CONTENT);
        auto log = server->Requests();
        // With 2 hops the client asks for the file, then "/_hop/1/...", then "/_hop/0/...": two
        // redirects and the answer make three requests.
        ASSERT_EQ(log.size(), static_cast<size_t>(hops + 1));
        EXPECT_EQ(log.back().path, "/_hop/0/files/data.bin");
        EXPECT_EQ(log.back().query, "x=1");
    }
    // The fault of the last round, with 2 hops, is still set. This client does not follow
    // redirects, so the first one can be seen itself.
    auto first = Client().Get("/files/data.bin");
    EXPECT_EQ(first->status, 302);
    EXPECT_EQ(first->get_header_value("Location"), "/_hop/1/files/data.bin");

    server->AddRedirect("/old", "/files/data.bin", 301);
    auto moved = Client().Get("/old");
    EXPECT_EQ(moved->status, 301);
    EXPECT_EQ(moved->get_header_value("Location"), "/files/data.bin");
}

TEST_F(TestServerTest, DelaysTheAnswerAndStopEndsTheDelay) {
    server->SetFault("/slow/", TestFault{.delay = 150ms});
    server->AddRoute("/slow/a", TestReply::Text(200, "late"));
    auto begin = std::chrono::steady_clock::now();
    auto res = Client().Get("/slow/a");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "late");
    // Only the lower bound is checked, since a busy machine may take longer but the delay may not
    // be cut short.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 150ms);

    server->SetFault("/slow/", TestFault{.delay = 60s});
    std::thread waiting([&] { Client().Get("/slow/a"); });
    // The count includes the finished request above, so 2 means that the delayed one has reached
    // the server. Without this wait, Stop could run before there is a delay to end.
    ASSERT_TRUE(server->WaitForRequests(2, test_support::HANG_LIMIT));
    begin = std::chrono::steady_clock::now();
    server->Stop();
    waiting.join();
    // Far below the delay of 60 seconds, so passing means that Stop broke it off.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

TEST_F(TestServerTest, LogsEveryRequestFromManyThreads) {
    server->AddRoute("/log", TestReply::Text(200, "ok"));
    constexpr int THREADS = 8, EACH = 10;
    std::vector<std::thread> threads;
    // The number t is captured by value because the loop changes it while earlier threads are
    // still using theirs.
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            auto client = Client();
            for (int i = 0; i < EACH; ++i)
                client.Post("/log?t=" + std::to_string(t), {{"X-Index", std::to_string(i)}}, "b", "text/plain");
        });
    for (auto& thread : threads) thread.join();
    // Waits for 8 * 10 = 80 requests, so a lost log entry under parallel load shows up as a
    // failure here.
    ASSERT_TRUE(server->WaitForRequests(THREADS * EACH, test_support::HANG_LIMIT));
    auto log = server->RequestsTo("/log");
    ASSERT_EQ(log.size(), static_cast<size_t>(THREADS * EACH));
    for (const auto& request : log) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, "b");
        EXPECT_FALSE(request.Param("t").empty());
        EXPECT_FALSE(request.Header("x-index").empty()) << "header names compare without case";
        EXPECT_EQ(request.remoteAddress, "127.0.0.1");
    }
    server->ClearRequests();
    EXPECT_EQ(server->RequestCount(), 0u);
}

TEST(HttpTimeTest, WritesAndReadsImfDates) {
    const sys_seconds time = std::chrono::sys_days(std::chrono::year(1994) / 11 / 6) + std::chrono::hours(8) +
                             std::chrono::minutes(49) + std::chrono::seconds(37);
    EXPECT_EQ(HttpTime::Format(time), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(HttpTime::Parse("Sun, 06 Nov 1994 08:49:37 GMT"), time);
    // A day that does not exist must be refused and not carried over into March.
    EXPECT_FALSE(HttpTime::Parse("Sun, 31 Feb 1994 08:49:37 GMT"));
    EXPECT_FALSE(HttpTime::Parse("Sun, 06 Nov 1994 08:49:37 PST"));
}

} // namespace
} // namespace testserver
