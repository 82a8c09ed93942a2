/*
 * Posts packages through HttpManager to a real server on the loopback address and checks what the
 * server saw, which delegates ran and in what order. Stepping the Runtime moves the shared session
 * queue along; TestConverter turns packages into bytes and replies back into packages, and
 * TestResponder supplies verdicts where a test installs one. HttpManager keeps its queue and
 * settings in static members, so the fixture resets them before and after each test. The server's
 * handlers share their records with the test under a mutex. The last two tests need no server and
 * cover text conversion and JSON parsing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/HttpManager.h"
#include "core/net/HttpRevPackage.h"
#include "core/net/HttpSendPackage.h"
#include "core/net/IHttpDataConvertor.h"
#include "core/net/IHttpResponser.h"
#include "core/net/StringConvertPackege.h"
#include "engine/net/HttpListener.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Loopback.h"
#include "tests/support/WaitLimit.h"

namespace {

using namespace std::chrono_literals;
using engine::Log;
using test_support::UnusedPort;
using Verdict = IHttpResponser::HttpResponseResult;

// A local server that records every request and answers each path as told, one worker per request.
class PostServer {
public:
    struct Seen {
        std::string path;
        std::string body;
        engine::HttpHeaders headers;
    };
    // An empty body makes Serve answer "answer to " plus the path. The delay runs first, then hold
    // keeps the reply back until Release or shutdown.
    struct Reply {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
        bool hold = false; // waits for Release
    };

    PostServer() {
        // This one handler on "/" serves the paths of all tests; Serve tells them apart by
        // request.path.
        m_listener.AddHandler("/", [this](const engine::HttpListenerRequest& request,
                                          engine::HttpListenerResponse& response) { Serve(request, response); });
        m_started = m_listener.Start();
    }
    // Handlers may still be waiting in Serve, for a Release or for a delay of up to 5000 ms.
    // Setting m_stopping and waking them first lets them finish before the listener is stopped.
    ~PostServer() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        // Called after the lock is released, because a woken handler has to take m_mutex again
        // before it can leave its wait.
        m_listener.Stop();
    }

    bool started() const { return m_started; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_listener.Port()); }
    // Replaces an earlier reply for the same path. A request already being served keeps the copy
    // it took.
    void Answer(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[path] = std::move(reply);
    }
    // The flag stays set, so replies held for later requests go out without waiting.
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Returns a copy taken under the lock, so a test can walk through it while handlers add more
    // requests.
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const Seen& s : seen()) out.push_back(s.path);
        return out;
    }
    // The highest number of requests that were inside Serve at the same time; 1 means that they
    // never overlapped.
    int maxInFlight() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_maxInFlight;
    }

private:
    // The request is recorded before any waiting, so a test can see a held request as having
    // arrived. Both waits give up the mutex while they sleep, which lets other requests enter and
    // makes an overlap countable.
    void Serve(const engine::HttpListenerRequest& request, engine::HttpListenerResponse& response) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_seen.push_back({request.path, request.body, request.headers});
        // Incremented before the comparison, so the request counts itself: a lone one gives 1, a
        // second arriving during its wait gives 2.
        m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
        // Copied, so that a later Answer cannot change the reply during the waits. The count check
        // keeps operator[] from adding entries for unknown paths.
        Reply reply = m_replies.count(request.path) ? m_replies[request.path] : Reply{};
        if (reply.body.empty()) reply.body = "answer to " + request.path;
        // Real waits on the server side only; they end at once when the server stops.
        m_changed.wait_for(lock, reply.delay, [&] { return m_stopping; });
        // There is no time limit here: a test that holds a reply must call Release or let the
        // destructor end the wait.
        if (reply.hold) m_changed.wait(lock, [&] { return m_released || m_stopping; });
        --m_inFlight;
        response = engine::HttpListenerResponse::Make(reply.status, reply.body);
        // Gives the client a header that depends on the path; TestConverter copies it into
        // EchoRev::replyHeader.
        response.headers.Add("X-Reply", "from " + request.path);
    }

    engine::HttpListener m_listener;
    bool m_started = false;
    // Guards the fields declared below it, which handlers and the test both use.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Reply> m_replies;
    std::vector<Seen> m_seen;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    bool m_released = false;
    bool m_stopping = false;
};

class EchoRev : public HttpRevPackage {
public:
    std::string text;
    std::string replyHeader;
};

class TestSend : public HttpSendPackage {
public:
    TestSend(std::string api, std::optional<std::string> body) : payload(std::move(body)), m_api(std::move(api)) {}
    std::string MessageAPI() const override { return m_api; }
    // Hands out the same object on each call, so a test can check by pointer that the filled
    // package is the one it posted.
    std::shared_ptr<HttpRevPackage> RelevantRevPackage() override { return rev; }

    std::shared_ptr<EchoRev> rev = std::make_shared<EchoRev>();
    std::optional<std::string> payload; // none: the converter answers no body

private:
    std::string m_api;
};

class TestConverter : public IHttpDataConvertor {
public:
    std::optional<std::vector<std::uint8_t>> ConvertSendNetDataToBytes(const std::shared_ptr<HttpSendPackage>& package,
                                                                       HeaderMap* header) override {
        // Relies on the tests posting nothing but TestSend packages.
        auto& send = static_cast<TestSend&>(*package);
        // Stands for an encoding failure, chosen by path so that packages before and after it
        // convert normally.
        if (send.MessageAPI() == "/throws") throw std::runtime_error("cannot encode");
        // Done before the payload is checked, so a package without a body still gets the header.
        if (header) (*header)["X-Converted"] = send.MessageAPI();
        if (!send.payload) return std::nullopt;
        std::string body = "body:" + *send.payload;
        return std::vector<std::uint8_t>(body.begin(), body.end());
    }
    std::shared_ptr<HttpRevPackage> FillRevNetData(const std::shared_ptr<HttpRevPackage>& package,
                                                   const std::string& text, const HeaderMap& header) override {
        auto rev = std::dynamic_pointer_cast<EchoRev>(package);
        rev->text = text;
        for (const auto& [name, value] : header)
            if (engine::HttpHeaders::NameEquals(name, "X-Reply")) rev->replyHeader = value;
        // Returns the object it was given, not a new one; the identity check on received depends
        // on that.
        return rev;
    }
};

// Each hook records its call before returning the preset verdict, so a BREAK shows in calls just
// like a CONTINUE.
class TestResponder : public IHttpResponser {
public:
    Verdict beforePost = Verdict::CONTINUE;
    Verdict succeed = Verdict::CONTINUE;
    Verdict failed = Verdict::CONTINUE;
    std::vector<std::string> calls;

    Verdict OnNotifyBeforePost(const std::shared_ptr<HttpSendPackage>& package) override {
        calls.push_back("before " + package->MessageAPI());
        return beforePost;
    }
    Verdict OnNotifyResponseSucceed(const std::shared_ptr<HttpSession>& session) override {
        calls.push_back("succeed " + session->SendPackage->MessageAPI());
        return succeed;
    }
    Verdict OnNotifyResponseFailed(const std::string&, const std::shared_ptr<HttpSendPackage>& package) override {
        calls.push_back("failed " + package->MessageAPI());
        return failed;
    }
};

// These statics outlive a test, and queued sessions hold delegates that point at its fixture, so
// nothing may be left for the next one. The host is not reset here; SetUp assigns it each time.
void ResetQueue() {
    HttpManager::HTTPHeader.reset();
    HttpManager::DataConvertor.reset();
    HttpManager::HttpResponser.reset();
    HttpManager::HttpSessions.clear();
    HttpManager::HttpManagerInstance.Reset();
    HttpManager::RequestTimeout = HttpManager::DEFAULT_REQUEST_TIMEOUT;
}

class HttpManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.started());
        ResetQueue();
        HttpManager::HTTP_HOST_IP = server.Base();
        // Has to come after ResetQueue, which clears the converter.
        HttpManager::DataConvertor = converter;
    }
    // Runs before the fixture's members are destroyed, so sessions are dropped while the objects
    // their delegates point at still exist.
    void TearDown() override {
        ResetQueue();
    }

    // Posts a package whose delegates write "ok <api>: <text>" or "error <api>: <error>" into the outcomes.
    std::shared_ptr<TestSend> Post(const std::string& api, std::optional<std::string> payload = "x") {
        auto package = std::make_shared<TestSend>(api, std::move(payload));
        HttpManager::POST(
            package,
            [this, package](const std::shared_ptr<HttpRevPackage>& rev) {
                received.push_back(rev);
                // Takes the text from the posted package's own rev rather than from the argument,
                // which shows that the converter filled that object.
                outcomes.push_back("ok " + package->MessageAPI() + ": " + package->rev->text);
            },
            [this, api](const std::string& error) { outcomes.push_back("error " + api + ": " + error); });
        return package;
    }

    // Runs frames (waiting on the sockets in between) until the condition holds; false only on a hang.
    bool StepUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        // The condition is tested before the first frame and before the time limit, so one that
        // already holds steps nothing.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Replies arrive in real time while the stepped time is simulated; without this wait
            // the loop would race through frames before the sockets had anything to give.
            engine::WebRequestDriver::Instance().Wait(2ms);
            rt.Step(1.0f / 60);
        }
        return true;
    }
    // Counts all outcomes since the list was last cleared, not new ones: a test that has one and
    // expects two more passes 3.
    bool StepUntilOutcomes(std::size_t count) {
        return StepUntil([&] { return outcomes.size() >= count; });
    }
    // An outcome alone does not prove that its session has left the queue, so tests that look at
    // the queue wait for this.
    bool QueueDrained() {
        return StepUntil([] { return HttpManager::HttpSessions.empty(); });
    }
    std::vector<std::string> Errors() const { return m_log.Errors(); }

    // Declared before the runtime and therefore destroyed after it, so the server is still there
    // while the runtime shuts down.
    PostServer server;
    engine::Runtime rt;
    std::shared_ptr<TestConverter> converter = std::make_shared<TestConverter>();
    std::vector<std::string> outcomes;
    std::vector<std::shared_ptr<HttpRevPackage>> received;

private:
    test_support::LogCapture m_log;
};

TEST_F(HttpManagerTest, SessionsGoOutOneAtATimeInOrderOfPostingThroughTheConverter) {
    HttpManager::HTTPHeader = IHttpDataConvertor::HeaderMap{{"X-Static", "fixed"}};
    // The delay of 40 ms keeps each request open long enough for an overlap to show: sessions sent
    // together would push maxInFlight above 1.
    for (const char* path : {"/a", "/b", "/c"}) server.Answer(path, {200, "", 40ms});
    auto a = Post("/a", "A");
    Post("/b", "B");
    Post("/c", std::nullopt);

    ASSERT_TRUE(StepUntilOutcomes(3));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok /a: answer to /a", "ok /b: answer to /b", "ok /c: answer to /c"}));
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/a", "/b", "/c"}));
    EXPECT_EQ(server.maxInFlight(), 1);

    std::vector<PostServer::Seen> seen = server.seen();
    EXPECT_EQ(seen[0].body, "body:A");
    EXPECT_EQ(seen[2].body, ""); // no body from the converter: an empty one
    // The converter runs before the headers are read, so even the first request carries what it added.
    EXPECT_EQ(seen[0].headers.Get("X-Converted"), "/a");
    // Checked on the second request, because a header set once has to go out with later sessions
    // too.
    EXPECT_EQ(seen[1].headers.Get("X-Static"), "fixed");
    EXPECT_EQ(seen[1].headers.Get("Content-Type"), "application/octet-stream");

    // The success delegate gets the very package the converter filled.
    EXPECT_EQ(received[0], a->rev);
    EXPECT_EQ(a->rev->replyHeader, "from /a");

    EXPECT_TRUE(QueueDrained());
    ASSERT_TRUE(HttpManager::HttpManagerInstance);
    EXPECT_EQ(HttpManager::HttpManagerInstance->gameObject()->name, "_tavro_http_request");
    // Three posts have been made and still only one component exists.
    EXPECT_EQ(engine::SceneObject::FindObjectsOfType<HttpManager>().size(), 1u);
}

// A second component, put into a scene by hand, never runs the shared queue: with the instance inactive,
// nothing more goes out.
TEST_F(HttpManagerTest, ASecondComponentThatIsNotTheInstanceSendsNothing) {
    Post("/first");
    ASSERT_TRUE(StepUntilOutcomes(1));
    ASSERT_TRUE(HttpManager::HttpManagerInstance);
    // The queue is shared, so if the stray component served it as well, /second would still go
    // out.
    HttpManager::HttpManagerInstance->gameObject()->SetActive(false);
    auto* stray = engine::SceneObject::Create("stray")->AddComponent<HttpManager>();
    EXPECT_NE(HttpManager::HttpManagerInstance.Get(), stray);
    Post("/second");
    // Nothing is expected to happen, so there is no condition to wait for; a fixed 30 frames with
    // real waits give a wrong send the chance to show.
    for (int i = 0; i < 30; ++i) {
        engine::WebRequestDriver::Instance().Wait(2ms);
        rt.Step(1.0f / 60);
    }
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/first"}));
    // /second gets neither a success nor an error; it just stays queued.
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(HttpManagerTest, KilledSessionsAreDroppedUnsentOrFinishSilentlyWhenInFlight) {
    auto responder = std::make_shared<TestResponder>();
    HttpManager::HttpResponser = responder;
    server.Answer("/held", {200, "", 0ms, true});
    Post("/held");
    Post("/next");
    Post("/held");

    // The server records a request before holding it, so one entry means that the first /held is
    // in flight and unanswered when it is killed.
    ASSERT_TRUE(StepUntil([&] { return server.seen().size() == 1; }));
    HttpManager::KillSession("/held"); // the one in flight and the one still waiting
    server.Release();
    // Only /next can produce an outcome, so a count of one means that the queue got past the
    // killed session in front of it.
    ASSERT_TRUE(StepUntilOutcomes(1));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok /next: answer to /next"}));
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/held", "/next"}));
    EXPECT_TRUE(QueueDrained());
    // All three "before" calls come first because the hook runs when a package is posted. The
    // killed sessions reach no later hook, not even the one whose reply arrived.
    EXPECT_EQ(responder->calls,
              (std::vector<std::string>{"before /held", "before /next", "before /held", "succeed /next"}));

    // Killed before they start: removed on the next frame, nothing is sent.
    Post("/x");
    Post("/y");
    HttpManager::KillAllSession();
    rt.Step(1.0f / 60);
    EXPECT_TRUE(HttpManager::HttpSessions.empty());
    for (int i = 0; i < 5; ++i) rt.Step(1.0f / 60);
    // Still the two requests from the first half, /held and /next: neither /x nor /y was sent.
    EXPECT_EQ(server.seen().size(), 2u);
}

TEST_F(HttpManagerTest, ResponderVerdictsDecideWhatFollowsEachHook) {
    server.Answer("/fail", {500, "broken"});
    // The expected calls are the full list for the case, while outcomes and requests are the
    // numbers that this case adds.
    struct Case {
        const char* what;
        std::string path;
        Verdict beforePost, succeed, failed;
        std::vector<std::string> calls;
        std::size_t outcomes;
        std::size_t requests;
    };
    const Verdict B = Verdict::BREAK, C = Verdict::CONTINUE;
    const std::vector<Case> cases = {
        {"break before the post queues nothing", "/ok", B, C, C, {"before /ok"}, 0, 0},
        {"break on success keeps the success delegate quiet", "/ok", C, B, C, {"before /ok", "succeed /ok"}, 0, 1},
        {"break on failure keeps the failure delegate quiet", "/fail", C, C, B, {"before /fail", "failed /fail"}, 0, 1},
        {"continue reaches the delegate", "/fail", C, C, C, {"before /fail", "failed /fail"}, 1, 1},
    };
    // A running total, because the server's record is not cleared between cases: the expected
    // sizes are 0, 1, 2 and 3.
    std::size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto responder = std::make_shared<TestResponder>();
        responder->beforePost = c.beforePost;
        responder->succeed = c.succeed;
        responder->failed = c.failed;
        HttpManager::HttpResponser = responder;
        outcomes.clear();

        Post(c.path);
        // Checked right after posting, before any frame could have removed a session, so the
        // package was never queued.
        if (c.beforePost == B) {
            EXPECT_TRUE(HttpManager::HttpSessions.empty());
        }
        requests += c.requests;
        // Waits for the hooks rather than for outcomes, since three of the four cases expect no
        // outcome at all.
        ASSERT_TRUE(StepUntil([&] { return responder->calls.size() == c.calls.size(); }));
        ASSERT_TRUE(QueueDrained()); // the session completes whatever the responder answered
        EXPECT_EQ(responder->calls, c.calls);
        EXPECT_EQ(outcomes.size(), c.outcomes);
        EXPECT_EQ(server.seen().size(), requests);
    }
}

TEST_F(HttpManagerTest, FailedSendsReachTheFailureDelegateAndTheQueueMovesOn) {
    // Makes the request to /slow give up well before its reply, which the server holds back for
    // 5000 ms.
    HttpManager::RequestTimeout = 1;
    server.Answer("/status", {503, "busy"});
    server.Answer("/slow", {200, "", 5000ms});
    struct Case {
        const char* what;
        std::string host;
        std::string path;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {"an error status", server.Base(), "/status", "503"},
        {"a refused connection", "http://127.0.0.1:" + std::to_string(UnusedPort()), "/refused", ""},
        {"a server that does not answer in time", server.Base(), "/slow", "timeout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outcomes.clear();
        HttpManager::HTTP_HOST_IP = c.host;
        Post(c.path);
        ASSERT_TRUE(StepUntilOutcomes(1));
        const std::string prefix = "error " + c.path + ": ";
        // rfind with position 0 looks only at the start of the text, so this is a prefix test.
        ASSERT_EQ(outcomes[0].rfind(prefix, 0), 0u) << outcomes[0];
        EXPECT_GT(outcomes[0].size(), prefix.size());
        EXPECT_NE(outcomes[0].find(c.errorPart), std::string::npos) << outcomes[0];

        HttpManager::HTTP_HOST_IP = server.Base();
        // Posted after each failure to show that the queue goes on. After /slow its handler may
        // still be waiting, but it sleeps without the mutex, so /after can be served.
        Post("/after");
        ASSERT_TRUE(StepUntilOutcomes(2));
        EXPECT_EQ(outcomes[1], "ok /after: answer to /after");
    }
}

TEST_F(HttpManagerTest, AMissingOrThrowingConverterFailsTheSessionWithoutStallingTheQueue) {
    HttpManager::DataConvertor.reset();
    Post("/a");
    ASSERT_TRUE(StepUntilOutcomes(1));
    // The session fails through its own delegate and is also logged, which the next check looks
    // for.
    EXPECT_EQ(outcomes[0], std::string("error /a: ") + HttpManager::NO_CONVERTER_ERROR);
    std::vector<std::string> errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), HttpManager::NO_CONVERTER_LOG), errors.end());

    HttpManager::DataConvertor = converter;
    Post("/throws");
    auto good = Post("/good");
    // The outcome of /a is still in the list, so three means one each for /a, /throws and /good.
    ASSERT_TRUE(StepUntilOutcomes(3));
    EXPECT_EQ(outcomes[1].rfind("error /throws: ", 0), 0u) << outcomes[1];
    EXPECT_NE(outcomes[1].find("cannot encode"), std::string::npos);
    EXPECT_EQ(outcomes[2], "ok /good: answer to /good");
    // Sessions without usable bytes never reach the server.
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/good"}));
}

TEST_F(HttpManagerTest, ADelegateThatThrowsIsLoggedAndTheNextSessionStillGoesOut) {
    auto first = std::make_shared<TestSend>("/first", "1");
    // The error delegate is null here, so posting without one has to be accepted.
    HttpManager::POST(first, [](const std::shared_ptr<HttpRevPackage>&) { throw std::runtime_error("handler bug"); },
                      nullptr);
    Post("/second");
    // /first writes no outcome, so the single entry can only come from /second, sent after the
    // throw.
    ASSERT_TRUE(StepUntilOutcomes(1));
    EXPECT_EQ(outcomes[0], "ok /second: answer to /second");
    EXPECT_TRUE(QueueDrained());
}

// Exposes the conversions, which are meant for subclasses.
struct Converting : StringConvertPackege {
    using StringConvertPackege::To_bool;
    using StringConvertPackege::To_byte;
    using StringConvertPackege::To_double;
    using StringConvertPackege::To_float;
    using StringConvertPackege::To_int;
    using StringConvertPackege::To_long;
    using StringConvertPackege::To_string;
};

TEST(StringConvertPackegeTest, ConvertsTextOrRaisesFormatAndRangeErrors) {
    // Text is handed back with its spaces, whereas the number and bool conversions below ignore
    // those around the value.
    EXPECT_EQ(Converting::To_string(" as is "), " as is ");
    EXPECT_EQ(Converting::To_int(" -42 "), -42);
    EXPECT_EQ(Converting::To_int("+7"), 7);
    EXPECT_EQ(Converting::To_long("9000000000"), 9000000000LL);
    EXPECT_EQ(Converting::To_byte("255"), 255);
    EXPECT_DOUBLE_EQ(Converting::To_double("2.5e3"), 2500.0);
    EXPECT_FLOAT_EQ(Converting::To_float("-0.25"), -0.25f);
    EXPECT_TRUE(Converting::To_bool(" True"));
    EXPECT_FALSE(Converting::To_bool("false"));

    // The flag selects the expected exception: out_of_range for a well-formed number that does not
    // fit, invalid_argument for text that is not a value.
    struct Bad {
        std::function<void()> call;
        bool outOfRange;
    };
    // The range cases lie just past the limits: 2147483648 is one more than the largest 32-bit
    // int, and 256 and -1 are the neighbours of a byte's 0 to 255.
    const std::vector<Bad> bad = {
        {[] { Converting::To_int("12a"); }, false},     {[] { Converting::To_int(""); }, false},
        {[] { Converting::To_int("+-1"); }, false},     {[] { Converting::To_double("1.5x"); }, false},
        {[] { Converting::To_bool("yes"); }, false},    {[] { Converting::To_int("2147483648"); }, true},
        {[] { Converting::To_byte("256"); }, true},     {[] { Converting::To_byte("-1"); }, true},
        {[] { Converting::To_long("99999999999999999999"); }, true},
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // The two exception types are siblings under std::logic_error, so neither check would
        // accept the other kind.
        if (bad[i].outOfRange)
            EXPECT_THROW(bad[i].call(), std::out_of_range);
        else
            EXPECT_THROW(bad[i].call(), std::invalid_argument);
    }
}

TEST(INetPackageTest, TextIsParsedAndHandedToTheDocumentReader) {
    // Overriding the document overload hides the base's text overload of the same name, so the
    // using line is needed for calls with a string.
    struct Named : INetPackage {
        using INetPackage::SerializeFromJson;
        void SerializeFromJson(const nlohmann::json& document) override { name = document.value("name", ""); }
        std::string name;
    };
    Named package;
    package.SerializeFromJson(R"({"name": "kit"})");
    // The call was made with text: the base parsed it and passed the document to the override,
    // which stored the name.
    EXPECT_EQ(package.name, "kit");
    // The parser's exception reaches the caller instead of being swallowed.
    EXPECT_THROW(package.SerializeFromJson("{not json"), nlohmann::json::parse_error);
    EXPECT_TRUE(INetPackage().ToJson().is_null());
}

} // namespace
