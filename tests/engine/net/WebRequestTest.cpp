/*
 * Sends engine web requests to a local test server and checks results, error texts, redirects,
 * timeouts, aborts and texture decoding. A request advances only while the shared driver is
 * polled: tests send it and then call Drive, or let Runtime::Step do the polling. Completion
 * callbacks therefore run on the test's own thread and can count in plain ints. The driver and the
 * texture decoder are shared by all requests, so a test must not leave a request active or a
 * decoder installed for the next one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "NetTestSupport.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Object.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using namespace nettest;
using engine::WebRequest;
using engine::WebRequestResult;
using testserver::BodyFraming;
using testserver::RecordedRequest;
using testserver::TestFault;
using testserver::TestReply;

class WebRequestTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        // The server serves written files by their path, so this one answers at /data/hello.txt,
        // which several tests fetch.
        WriteFile("data/hello.txt", "hello world");
    }
    void TearDown() override {
        // Runs even after a failed assertion, so a decoder from one test can't turn another test's
        // texture request into a decoding error.
        WebRequest::SetTextureDecoder(nullptr);
        TestServerFixture::TearDown();
    }
};

TEST_F(WebRequestTest, GetsTextHeadersAndCompletesOnce) {
    // The same header is sent twice with different case. The values must be merged in order into
    // "one, two", under the first spelling, X-Custom.
    server->AddRoute("/hello", TestReply::Text(200, "hello world").WithHeader("X-Custom", "one").WithHeader("x-custom", "two"));
    auto request = WebRequest::Get(Url("/hello"));
    int completions = 0;
    // Attached before the send, so the callback can't miss the completion. It also checks that the
    // operation already counts as done when the callback runs.
    request->OnCompleted([&](engine::AsyncOperation& op) {
        ++completions;
        EXPECT_TRUE(op.IsDone());
    });
    request->SetRequestHeader("X-Token", "t1");
    request->SendWebRequest();
    EXPECT_FALSE(request->isDone) << "nothing completes before the driver runs";
    ASSERT_TRUE(Drive(request));
    EXPECT_EQ(request->result, WebRequestResult::Success);
    EXPECT_EQ(request->responseCode, 200);
    EXPECT_EQ(request->downloadHandler.Text(), "hello world");
    EXPECT_EQ(request->downloadHandler.Data().size(), 11u);
    EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain");
    EXPECT_EQ(request->GetResponseHeader("X-CUSTOM"), "one, two");
    auto all = request->GetResponseHeaders();
    ASSERT_EQ(all.count("X-Custom"), 1u);
    EXPECT_EQ(all["X-Custom"], "one, two");
    EXPECT_FLOAT_EQ(request->downloadProgress, 1.0f);
    EXPECT_TRUE(request->error.empty());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(server->RequestsTo("/hello").at(0).Header("X-Token"), "t1");

    // One more poll after the end must not complete the request a second time.
    engine::WebRequestDriver::Instance().Poll();
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRequestTest, PostsTextAndRawBytes) {
    server->AddRoute("/echo", [](const RecordedRequest& r, TestReply& reply) {
        reply = TestReply::Text(200, r.Header("Content-Type") + "|" + r.body);
    });
    auto json = WebRequest::Post(Url("/echo"), "{\"a\":1}", "application/json;charset=utf-8");
    json->SendWebRequest();
    ASSERT_TRUE(Drive(json));
    EXPECT_EQ(json->downloadHandler.Text(), "application/json;charset=utf-8|{\"a\":1}");

    engine::HttpHeaders headers;
    headers.Add("Content-Type", "application/octet-stream");
    headers.Add("sign", "0123abcd");
    // The length is given because the data starts with a zero byte; built from the literal alone,
    // the string would be empty.
    const std::string bytes("\x00\x01\xff", 3);
    auto raw = WebRequest::Post(Url("/echo"), bytes, headers);
    raw->SendWebRequest();
    ASSERT_TRUE(Drive(raw));
    EXPECT_EQ(raw->result, WebRequestResult::Success);
    // Index 1 because the JSON post above was the first request on this route.
    auto sent = server->RequestsTo("/echo").at(1);
    EXPECT_EQ(sent.body, bytes);
    EXPECT_EQ(sent.Header("sign"), "0123abcd");
    EXPECT_FLOAT_EQ(raw->uploadProgress, 1.0f);
}

TEST_F(WebRequestTest, ClassifiesFailures) {
    server->AddRoute("/missing", TestReply::Text(404, "no such thing"));
    server->AddRoute("/bad", TestReply::Text(400, "bad request"));
    // Both routes stop after 100 of 1000 bytes. With chunked framing no total length is announced,
    // so only the missing final chunk shows that the body is incomplete. The status line had
    // already arrived in both cases, which is why the code stays 200 although the result is a
    // ConnectionError.
    server->AddRoute("/cut", TestReply::Text(200, std::string(1000, 'x')));
    server->SetFault("/cut", TestFault{.cutAfterBytes = 100});
    server->AddRoute("/chunked-cut", TestReply::Text(200, std::string(1000, 'x')));
    server->SetFault("/chunked-cut", TestFault{.cutAfterBytes = 100, .framing = BodyFraming::Chunked});
    struct Case {
        std::string url;
        WebRequestResult result;
        std::string errorStart;
        long code;
    };
    // A response code of 0 means that no HTTP answer was received. A port nobody listens on and an
    // ftp address both end this way, with the same error text.
    const std::vector<Case> cases = {
        {Url("/missing"), WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", 404},
        {Url("/bad"), WebRequestResult::ProtocolError, "HTTP/1.1 400 Bad Request", 400},
        {Url("/cut"), WebRequestResult::ConnectionError, "Body cut short", 200},
        {Url("/chunked-cut"), WebRequestResult::ConnectionError, "Body cut short", 200},
        {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", WebRequestResult::ConnectionError,
         "Cannot connect to destination host", 0},
        {"ftp://127.0.0.1/file", WebRequestResult::ConnectionError, "Cannot connect to destination host", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = WebRequest::Get(c.url);
        request->SendWebRequest();
        ASSERT_TRUE(Drive(request));
        EXPECT_EQ(request->result, c.result);
        // rfind with position 0 can only match at the start, so this is a starts-with test that
        // leaves the rest of the message free.
        EXPECT_EQ(request->error.rfind(c.errorStart, 0), 0u) << request->error;
        EXPECT_EQ(request->responseCode, c.code);
    }
    auto missing = WebRequest::Get(Url("/missing"));
    missing->SendWebRequest();
    ASSERT_TRUE(Drive(missing));
    EXPECT_EQ(missing->downloadHandler.Text(), "no such thing") << "an error answer's body stays readable";
}

TEST_F(WebRequestTest, TimesOutAfterTheGivenSeconds) {
    server->AddRoute("/slow", TestReply::Text(200, "late"));
    // The numbers keep the causes apart: the timeout is 1 s and the answer comes after 5 s, so an
    // end before the 3 s bound can't be due to the answer. Drive gives up at 4 s, also before the
    // answer is due.
    server->SetFault("/slow", TestFault{.delay = std::chrono::seconds(5)});
    auto request = WebRequest::Get(Url("/slow"));
    request->timeout = 1;
    auto begin = std::chrono::steady_clock::now();
    request->SendWebRequest();
    ASSERT_TRUE(Drive(request, 4s));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
    EXPECT_EQ(request->result, WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error.rfind("Request timeout", 0), 0u) << request->error;
}

TEST_F(WebRequestTest, FollowsRedirectsWithinTheLimit) {
    struct Case {
        int hops;
        int limit;
        WebRequestResult result;
        long code;
    };
    // A positive limit is the number of redirects that may be followed: 2 hops with limit 1 follow
    // the first, then fail on the second with its 302. Limit 0 is a different mode, in which the
    // first 302 is itself the successful answer. With -1 both one and two hops go through.
    const std::vector<Case> cases = {
        {1, -1, WebRequestResult::Success, 200},
        {2, -1, WebRequestResult::Success, 200},
        {1, 1, WebRequestResult::Success, 200},
        {2, 1, WebRequestResult::ConnectionError, 302},
        {1, 0, WebRequestResult::Success, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hops << " hops, limit " << c.limit);
        // Set on the folder path, so it applies to the file below it. Each case sets its own
        // number of redirects before the file is reached.
        server->SetFault("/data/", TestFault{.redirectHops = c.hops});
        auto request = WebRequest::Get(Url("/data/hello.txt"));
        request->redirectLimit = c.limit;
        request->SendWebRequest();
        ASSERT_TRUE(Drive(request));
        EXPECT_EQ(request->result, c.result) << request->error;
        EXPECT_EQ(request->responseCode, c.code);
        if (c.result == WebRequestResult::ConnectionError) {
            EXPECT_EQ(request->error.rfind("Redirect limit exceeded", 0), 0u);
        }
        if (c.code == 200) {
            EXPECT_EQ(request->downloadHandler.Text(), "hello world");
        }
        if (c.code == 302 && c.limit == 0) {
            // The caller that chose not to follow must still be able to read where the redirect
            // points.
            EXPECT_EQ(request->GetResponseHeader("Location"), "/_hop/0/data/hello.txt");
        }
    }
}

TEST_F(WebRequestTest, AbortCompletesAtOnceAndIgnoresTheLateAnswer) {
    server->AddRoute("/slow", TestReply::Text(200, "late"));
    server->SetFault("/slow", TestFault{.delay = 200ms});
    auto request = WebRequest::Get(Url("/slow"));
    int completions = 0;
    request->OnCompleted([&](engine::AsyncOperation&) { ++completions; });
    request->SendWebRequest();
    // The request only moves while the driver is polled.
    auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
    // Polls until the server has counted the request, so the abort hits one that is really in
    // flight and not one still waiting to be sent. The deadline keeps a lost request from hanging
    // the test.
    while (server->RequestCount() == 0 && std::chrono::steady_clock::now() < deadline)
        engine::WebRequestDriver::Instance().Wait(10ms);
    ASSERT_EQ(server->RequestCount(), 1u);
    // Abort finishes everything before it returns: the result is set, the callback has run and the
    // driver has dropped the request, all without another poll.
    request->Abort();
    EXPECT_TRUE(request->isDone);
    EXPECT_EQ(request->result, WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error, "Request aborted");
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(engine::WebRequestDriver::Instance().ActiveCount(), 0u);

    // A request sent after it, to the same slow route, finishes later than the aborted answer would have.
    auto later = WebRequest::Get(Url("/slow"));
    later->SendWebRequest();
    ASSERT_TRUE(Drive(later));
    EXPECT_EQ(later->downloadHandler.Text(), "late");
    // The later request has kept the driver polling past the time of the aborted answer, so a
    // stray second completion or a late body would show by now.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(request->downloadHandler.Text().empty());
}

// A minimal engine object for the decoder to return. It keeps the bytes it was made from, so the
// test can tell which download produced it.
class Picture : public engine::Object {
public:
    explicit Picture(std::string bytes) : engine::Object("picture"), content(std::move(bytes)) {}
    std::string content;
};

TEST_F(WebRequestTest, DecodesTexturesThroughTheInstalledHook) {
    WriteFile("pic/good.png", "GOOD");
    WriteFile("pic/bad.png", "BAD");
    // Uses EXPECT_TRUE because a failing ASSERT_TRUE returns without a value, which doesn't
    // compile in a lambda that returns the request.
    auto fetch = [&](const std::string& path) {
        auto request = WebRequest::GetTexture(Url(path));
        request->SendWebRequest();
        EXPECT_TRUE(Drive(request));
        return request;
    };

    // With no decoder installed, a texture request still succeeds: the raw bytes are kept and
    // Texture() is null.
    auto noHook = fetch("/pic/good.png");
    EXPECT_EQ(noHook->result, WebRequestResult::Success);
    EXPECT_EQ(noHook->downloadHandler.Text(), "GOOD");
    EXPECT_EQ(noHook->Texture(), nullptr);

    // A null return is how a decoder reports bytes it can't use. For "BAD" the request then ends
    // as DataProcessingError with an error text, although the download itself worked.
    WebRequest::SetTextureDecoder([](const std::string& bytes) -> std::shared_ptr<engine::Object> {
        if (bytes != "GOOD") return nullptr;
        return std::make_shared<Picture>(bytes);
    });
    auto good = fetch("/pic/good.png");
    EXPECT_EQ(good->result, WebRequestResult::Success);
    // Texture() hands out the engine's base object type, so the cast checks that it is the very
    // kind the decoder made.
    auto picture = std::dynamic_pointer_cast<Picture>(good->Texture());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->content, "GOOD");

    auto bad = fetch("/pic/bad.png");
    EXPECT_EQ(bad->result, WebRequestResult::DataProcessingError);
    EXPECT_EQ(bad->Texture(), nullptr);
    EXPECT_FALSE(bad->error.empty());

    auto missing = fetch("/pic/none.png");
    EXPECT_EQ(missing->result, WebRequestResult::ProtocolError) << "an error answer is never decoded";
}

TEST_F(WebRequestTest, RunsManyRequestsAtOnceAndRefusesBadInput) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 20; ++i) {
        // Sizes run from 1000 to 1019 bytes, different for each file, so an answer delivered to
        // the wrong request would show up as a wrong size.
        WriteFile("many/" + std::to_string(i), std::string(1000 + i, 'a' + i % 26));
        requests.push_back(WebRequest::Get(Url("/many/" + std::to_string(i))));
        requests.back()->SendWebRequest();
    }
    for (int i = 0; i < 20; ++i) {
        // All twenty were sent before the first is driven. Polling moves every active request, so
        // while one is waited for the others advance too, and a later Drive may find its request
        // already done.
        ASSERT_TRUE(Drive(requests[i]));
        EXPECT_EQ(requests[i]->downloadHandler.Size(), static_cast<size_t>(1000 + i));
    }
    auto request = WebRequest::Get(Url("/data/hello.txt"));
    // A space isn't allowed in a header name, nor a line break in a value. A refused header must
    // leave nothing behind, which the empty X-Ok shows, and must not spoil the request that is
    // sent afterwards.
    EXPECT_FALSE(request->SetRequestHeader("Bad Name", "x"));
    EXPECT_FALSE(request->SetRequestHeader("X-Ok", "line\nbreak"));
    EXPECT_TRUE(request->GetRequestHeader("X-Ok").empty());
    request->SendWebRequest();
    request->SendWebRequest(); // a second send changes nothing
    ASSERT_TRUE(Drive(request));
    EXPECT_EQ(request->result, WebRequestResult::Success);
    // Counted on the server, since the request object alone couldn't show that the second send had
    // put another one on the wire.
    EXPECT_EQ(server->RequestsTo("/data/hello.txt").size(), 1u);
}

} // namespace

namespace {

TEST_F(WebRequestTest, TheFrameLoopCompletesRequestsSentOnItsRuntime) {
    int frameOfCompletion = -1;
    int frame = 0;
    {
        // Lives in its own block so that it is destroyed before the second runtime is created.
        engine::Runtime runtime;
        auto request = WebRequest::Get(Url("/data/hello.txt"));
        // Notes the frame in which the callback runs. The loop stops right after the step that
        // completes the request, so a match with the final frame number shows that the completion
        // came from inside that step.
        request->OnCompleted([&](engine::AsyncOperation&) { frameOfCompletion = frame; });
        request->SendWebRequest();
        // Only frames move it on here; between frames the test waits for the socket.
        auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        while (!request->isDone && std::chrono::steady_clock::now() < deadline) {
            ++frame;
            runtime.Step(1.0f / 60);
            if (!request->isDone) std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(request->isDone);
        EXPECT_EQ(request->downloadHandler.Text(), "hello world");
        EXPECT_EQ(frameOfCompletion, frame);
    }
    // A later runtime gets its own hook.
    engine::Runtime second;
    // The first runtime is gone and nothing here polls the driver directly, so this request can
    // finish only if stepping the second runtime does so.
    auto again = WebRequest::Get(Url("/data/hello.txt"));
    again->SendWebRequest();
    auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
    while (!again->isDone && std::chrono::steady_clock::now() < deadline) {
        second.Step(1.0f / 60);
        if (!again->isDone) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(again->isDone);
    EXPECT_EQ(again->result, WebRequestResult::Success);
}

} // namespace
