// JSON requests, picture downloads and the image downloader against a real local server, and the local IP.
#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/services/CommonRequests.h"
#include "core/services/CommonRequestsImageDownloader.h"
#include "core/services/JSONObject.h"
#include "core/services/NetWorkUtils.h"
#include "engine/assets/Texture2D.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using engine::LogType;
using testserver::RecordedRequest;
using testserver::TestFault;
using testserver::TestReply;
using RequestPtr = CommonRequests::RequestPtr;
using TexturePtr = CommonRequests::TexturePtr;

struct Answer {
    std::string name;
    int count = 0;
    // The serialiser passes in a visitor, which receives each field by name and reference. A field
    // not listed here would keep its default value.
    template <class V>
    void VisitFields(V& v) {
        v("name", name);
        v("count", count);
    }
};

// Has no behaviour of its own; routines are started on a component, and this is the one they run
// on.
struct Host : engine::Component {};

// The pixels are never set because the tests look at the width or at whether decoding works.
std::string Png(int width, int height) {
    engine::Texture2D picture(width, height);
    return picture.EncodeToPNG();
}

class CommonRequestsTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        // The base class goes first because the routes below are added to its server.
        TestServerFixture::SetUp();
        engine::Log::SetConsoleEcho(false);
        // Makes the outcome independent of the network state of the machine that runs the tests.
        engine::Network::SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
        // JSONObject accepts the single quotes. Tests that expect an Answer to be delivered use
        // /record, which has double quotes and an extra key that Answer does not know.
        server->AddRoute("/json", TestReply::Text(200, "{'name':'ok','count':3}", "application/json"));
        server->AddRoute("/record", TestReply::Text(200, "{\"name\":\"rec\",\"count\":7,\"extra\":1}"));
        server->AddRoute("/empty", TestReply::Text(200, ""));
        server->AddRoute("/broken", TestReply::Text(200, "not json at all"));
        server->AddRoute("/fail", TestReply::Text(500, "server says no"));
        // The widths 65 and 64 lie on either side of the limit for pictures.
        server->AddRoute("/wide.png", TestReply::Text(200, Png(65, 3), "image/png"));
        server->AddRoute("/narrow.png", TestReply::Text(200, Png(64, 3), "image/png"));
        server->AddRoute("/garbage.png", TestReply::Text(200, "these bytes are no picture", "image/png"));
    }
    void TearDown() override {
        // The override is static, so it would otherwise carry over into later tests.
        engine::Network::SetReachabilityOverride(std::nullopt);
        TestServerFixture::TearDown();
    }

    // Frames until the routine is done; real sockets are waited on, at most the given time.
    bool Run(engine::Routine routine, std::chrono::seconds limit = test_support::HANG_LIMIT) {
        engine::RoutineHandle handle = host->StartRoutine(std::move(routine));
        return StepUntil([&] { return handle.IsDone(); }, limit);
    }
    // Checks the condition before every step, so no frame runs after it becomes true. Wait gives
    // the sockets up to 5 ms of real time, then Step moves the routines on. A false result means
    // the time ran out.
    bool StepUntil(const std::function<bool()>& done, std::chrono::seconds limit = test_support::HANG_LIMIT) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine::WebRequestDriver::Instance().Wait(std::chrono::milliseconds(5));
            rt.Step(1.0f / 60);
        }
        return true;
    }
    std::vector<std::string> Logs(LogType type) const { return log.Texts(type); }
    // Ordinary log lines do not count, just errors and warnings.
    bool Quiet() { return Logs(LogType::Error).empty() && Logs(LogType::Warning).empty(); }

    // Declared before log and therefore destroyed after it. It exists before SetUp runs, which
    // creates the scene object for the host.
    engine::Runtime rt;
    // Points to a component of a scene object; the fixture does not delete it.
    Host* host = nullptr;
    test_support::LogCapture log;
};

TEST_F(CommonRequestsTest, PostSendsJsonAndTheSignatureHeaderOnlyWithAValue) {
    struct Case {
        const char* header;
        const char* value;
        bool sent;
    };
    // A header name with an empty value must leave the header out altogether, not send it blank.
    const Case cases[] = {{"sign", "0a1b2c", true}, {"sign", "", false}, {"", "", false}};
    for (const Case& c : cases) {
        // Clears what the previous case sent, so that the count of one below holds for each case.
        server->ClearRequests();
        std::optional<JSONObject> answer;
        RequestPtr seen;
        // The two escaped bytes are one accented letter in UTF-8. The body check below requires
        // them to arrive unchanged.
        ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/json"), "{\"q\":\"\xC3\xA9\"}", c.header, c.value,
                                                                [&](RequestPtr request, JSONObject o) {
                                                                    // Keeps the request alive after the callback so its
                                                                    // settings can be read below.
                                                                    seen = request;
                                                                    answer = std::move(o);
                                                                })));
        ASSERT_TRUE(answer.has_value()) << c.value;
        EXPECT_EQ(answer->GetString("name"), "ok");
        EXPECT_EQ(answer->GetInt("count"), 3);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->timeout, 5);
        EXPECT_EQ(seen->redirectLimit, 1);
        auto received = server->RequestsTo("/json");
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, "POST");
        EXPECT_EQ(received[0].body, "{\"q\":\"\xC3\xA9\"}");
        EXPECT_EQ(received[0].Header("Content-Type"), "application/json;charset=utf-8");
        EXPECT_EQ(received[0].HasHeader("sign"), c.sent);
        if (c.sent) {
            EXPECT_EQ(received[0].Header("sign"), c.value);
        }
    }
    EXPECT_TRUE(Quiet());
}

TEST_F(CommonRequestsTest, AnswersOfOtherTypesAreReadByTheFieldSerialiser) {
    Answer record;
    std::shared_ptr<Answer> shared;
    std::shared_ptr<JSONObject> object;
    // The same routine is tried with an answer by value, behind a shared pointer, and as a shared
    // JSONObject.
    ASSERT_TRUE(Run(
        CommonRequests::RequestInfo<Answer>(Url("/record"), "{}", "", "", [&](RequestPtr, Answer a) { record = a; })));
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<std::shared_ptr<Answer>>(
        Url("/record"), "{}", "", "", [&](RequestPtr, std::shared_ptr<Answer> a) { shared = a; })));
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<std::shared_ptr<JSONObject>>(
        Url("/json"), "{}", "", "", [&](RequestPtr, std::shared_ptr<JSONObject> o) { object = o; })));
    EXPECT_EQ(record.name, "rec");
    EXPECT_EQ(record.count, 7);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->count, 7);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetInt("count"), 3);
}

TEST_F(CommonRequestsTest, PostFailuresAreLoggedAndSwallowed) {
    // Stays 0 through the whole test: none of the answers counted here is usable.
    int calls = 0;
    auto count = [&](RequestPtr, JSONObject) { ++calls; };

    // An empty answer: nothing at all.
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/empty"), "{}", "", "", count)));
    EXPECT_TRUE(Quiet());

    // An HTTP error: the failure line.
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/fail"), "{}", "", "", count)));
    auto errors = Logs(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind(Url("/fail") + "  \n< 500  <- MOREGAME: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(" server says no"), std::string::npos);

    // A parse error and an error inside the callback: address, message, origin and answer.
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/broken"), "{}", "", "", count)));
    // The answer itself is good here and the callback throws. The routine must catch that and
    // still finish, or Run would not return true.
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(
        Url("/json"), "{}", "", "", [](RequestPtr, JSONObject) { throw std::runtime_error("callback broke"); })));
    ASSERT_TRUE(
        Run(CommonRequests::RequestInfo<Answer>(Url("/broken"), "{}", "", "", [&](RequestPtr, Answer) { ++calls; })));
    errors = Logs(LogType::Error);
    // The log keeps adding up over the test: one line from the HTTP error and three from the calls
    // just made.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[1], Url("/broken") +
                             "\n-> A JSONObject text must begin with '{' at character 1\nJSONException\n\n" +
                             "not json at all");
    EXPECT_EQ(errors[2].rfind(Url("/json") + "\n-> callback broke\n", 0), 0u) << errors[2];
    EXPECT_NE(errors[2].find("\n\n{'name':'ok','count':3}"), std::string::npos);
    EXPECT_EQ(errors[3].rfind(Url("/broken") + "\n-> The answer is not JSON", 0), 0u) << errors[3];
    EXPECT_EQ(calls, 0);
}

TEST_F(CommonRequestsTest, OnlyOneRedirectIsFollowed) {
    int answers = 0;
    int pictures = 0;
    // One hop equals the request's redirectLimit of 1 and is followed; the two hops set further
    // down exceed it.
    server->SetFault("/json", TestFault{.redirectHops = 1});
    server->SetFault("/wide.png", TestFault{.redirectHops = 1});
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/json"), "{}", "", "",
                                                            [&](RequestPtr, JSONObject) { ++answers; })));
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/wide.png"), [&](TexturePtr, std::string) { ++pictures; })));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(pictures, 1);

    server->SetFault("/json", TestFault{.redirectHops = 2});
    server->SetFault("/wide.png", TestFault{.redirectHops = 2});
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/json"), "{}", "", "",
                                                            [&](RequestPtr, JSONObject) { ++answers; })));
    // Both counters must stay at 1 after this second round.
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/wide.png"), [&](TexturePtr, std::string) { ++pictures; })));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(pictures, 1);
    // The same failure is an error for the JSON post and a warning for the picture.
    ASSERT_EQ(Logs(LogType::Error).size(), 1u);
    ASSERT_EQ(Logs(LogType::Warning).size(), 1u);
    EXPECT_NE(Logs(LogType::Warning)[0].find("Redirect limit"), std::string::npos);
}

TEST_F(CommonRequestsTest, GetReadsTheAnswerAndLogsItsFailures) {
    std::optional<Answer> got;
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<Answer>(Url("/record"), [&](Answer a) { got = a; })));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->name, "rec");
    EXPECT_EQ(server->RequestsTo("/record").at(0).method, "GET");
    EXPECT_TRUE(Quiet());

    int calls = 0;
    // The GET form reports differently from the POST form: an HTTP failure is a warning here, and
    // an empty answer, silent there, is an error.
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/fail"), [&](JSONObject) { ++calls; })));
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/empty"), [&](JSONObject) { ++calls; })));
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/broken"), [&](JSONObject) { ++calls; })));
    EXPECT_EQ(calls, 0);
    auto warnings = Logs(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(Url("/fail") + "  \n< 500  <- MOREGAME: ", 0), 0u);
    auto errors = Logs(LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], Url("/empty") + "  <- MOREGAME: response->");
    // The line carries neither the address nor the answer, unlike the parse error of the POST
    // form.
    EXPECT_EQ(errors[1], "JSONException: A JSONObject text must begin with '{' at character 1");
}

TEST_F(CommonRequestsTest, BlockingPostAnswersBeforeItReturns) {
    std::optional<Answer> got;
    // The test steps no frames, so the value can only have been set during the call.
    CommonRequests::SyncRequestInfo<Answer>(Url("/record"), "{\"q\":1}", [&](Answer a) { got = a; });
    ASSERT_TRUE(got.has_value()) << "the answer arrives inside the call";
    EXPECT_EQ(got->count, 7);
    auto infos = Logs(LogType::Log);
    ASSERT_FALSE(infos.empty());
    // A successful blocking call logs address, body and answer. The last line is taken because
    // other log lines may come before it.
    EXPECT_EQ(infos.back(), Url("/record") + "  \n{\"q\":1}\n->\n{\"name\":\"rec\",\"count\":7,\"extra\":1}");
    EXPECT_TRUE(server->RequestsTo("/record").at(0).HasHeader("Content-Type"));

    // A missing callback must do no harm when the request fails.
    CommonRequests::SyncRequestInfo<Answer>(Url("/fail"), "{}", nullptr);
    CommonRequests::SyncRequestInfo<Answer>(Url("/empty"), "{}", [&](Answer) { FAIL(); });
    auto errors = Logs(LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind(Url("/fail") + "  \n< 500  <- MOREGAME: ", 0), 0u);
    EXPECT_EQ(errors[1], Url("/empty") + "  <- MOREGAME: response->");
}

TEST_F(CommonRequestsTest, PicturesMustBeWiderThan64Pixels) {
    std::vector<std::pair<int, std::string>> delivered;
    // Records the width with the address, so the check below covers both callback arguments.
    auto keep = [&](TexturePtr picture, std::string url) { delivered.push_back({picture->width(), url}); };
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/narrow.png"), keep)));
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(Quiet()) << "a narrow picture is dropped silently";

    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/wide.png"), keep)));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], std::make_pair(65, Url("/wide.png")));
    // A good picture without a callback must still let the routine finish.
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/wide.png"), nullptr)));

    // None of these three may add to delivered: an empty address and an HTTP failure give
    // warnings, and a 200 answer whose bytes are no picture gives an error.
    ASSERT_TRUE(Run(CommonRequests::RequestImage("", keep)));
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/fail"), keep)));
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/garbage.png"), keep)));
    EXPECT_EQ(delivered.size(), 1u);
    auto warnings = Logs(LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "You are request a null/empty url of image!");
    EXPECT_EQ(warnings[1].rfind(Url("/fail") + "  \n< 500", 0), 0u);
    auto errors = Logs(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(Url("/garbage.png") + "\n-> ", 0), 0u) << "a picture that does not decode";
}

TEST_F(CommonRequestsTest, PictureRoutineEndsOneFrameAfterTheOutcome) {
    bool delivered = false;
    engine::RoutineHandle handle = host->StartRoutine(
        CommonRequests::RequestImage(Url("/wide.png"), [&](TexturePtr, std::string) { delivered = true; }));
    // StepUntil stops right after the frame that delivered, so the routine can be seen still
    // running. One more step ends it.
    ASSERT_TRUE(StepUntil([&] { return delivered; }));
    EXPECT_FALSE(handle.IsDone());
    rt.Step(1.0f / 60);
    EXPECT_TRUE(handle.IsDone());
}

TEST_F(CommonRequestsTest, WithoutNetworkNothingIsSentAndNoCallbackRuns) {
    // Replaces the override from SetUp, which had declared the network reachable.
    engine::Network::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    int calls = 0;
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/json"), "{}", "sign", "x",
                                                            [&](RequestPtr, JSONObject) { ++calls; })));
    ASSERT_TRUE(Run(CommonRequests::RequestInfo<JSONObject>(Url("/json"), [&](JSONObject) { ++calls; })));
    ASSERT_TRUE(Run(CommonRequests::RequestImage(Url("/wide.png"), [&](TexturePtr, std::string) { ++calls; })));
    // The blocking form has to return as well, though nothing is sent.
    CommonRequests::SyncRequestInfo<Answer>(Url("/record"), "{}", [&](Answer) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server->RequestCount(), 0u);
    // One identical error for each of the four calls, including the GET and picture forms, which
    // log an HTTP failure as a warning.
    EXPECT_EQ(Logs(LogType::Error), std::vector<std::string>(4, "Internet not reachable!"));
}

TEST_F(CommonRequestsTest, RequestsTimeOutAfterFiveSeconds) {
    // Eight seconds is longer than the five a request waits, so the answer comes too late for all
    // three.
    server->SetFault("/slow", TestFault{.delay = std::chrono::seconds(8)});
    server->AddRoute("/slow", TestReply::Text(200, "{'name':'late'}"));
    int calls = 0;
    auto started = std::chrono::steady_clock::now();
    // Both routines are started before the blocking call, so their time runs during it. One after
    // another, three timeouts would take about 15 seconds.
    engine::RoutineHandle post = host->StartRoutine(
        CommonRequests::RequestInfo<JSONObject>(Url("/slow"), "{}", "", "", [&](RequestPtr, JSONObject) { ++calls; }));
    engine::RoutineHandle get =
        host->StartRoutine(CommonRequests::RequestInfo<JSONObject>(Url("/slow"), [&](JSONObject) { ++calls; }));
    // The blocking form drives every request meanwhile, so the three time out together.
    CommonRequests::SyncRequestInfo<Answer>(Url("/slow"), "{}", [&](Answer) { ++calls; });
    // Half a second of tolerance below the limit of five.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
    ASSERT_TRUE(StepUntil([&] { return post.IsDone() && get.IsDone(); }, std::chrono::seconds(3)));
    // Ending before the server's delay has passed shows that the timeout ended the requests, not a
    // late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    EXPECT_EQ(calls, 0);
    auto errors = Logs(LogType::Error);
    // The post and the blocking call log errors; the GET logs the one warning counted below. The
    // status in the lines is 0 because no HTTP answer arrived.
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& line : errors)
        EXPECT_NE(line.find("< 0  <- MOREGAME: Request timeout"), std::string::npos) << line;
    ASSERT_EQ(Logs(LogType::Warning).size(), 1u);
}

// Twelve pictures behind a gate the test opens: the downloader starts one per frame, at most ten at a time.
// Holds the server's answers until opened; opens at the latest when it goes, so that no handler is left waiting.
class Gate {
public:
    ~Gate() { Open(); }
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        // Several handlers can be waiting at once, so all of them have to be woken.
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns at once if the gate is already open, as for requests that arrive late. The
        // condition guards against spurious wake-ups, and the limit keeps a handler from blocking
        // forever.
        m_changed.wait_for(lock, test_support::HANG_LIMIT, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex. It never goes back to false, so an opened gate stays open.
    bool m_open = false;
};

TEST_F(CommonRequestsTest, ImageDownloaderStartsOnePerFrameAndKeepsTenInFlight) {
    // Shared because the route's handler keeps a copy of its own, which may outlive this test
    // body.
    auto gate = std::make_shared<Gate>();
    // Eight pixels would be too narrow for RequestImage, yet the downloader is expected to deliver
    // it: the 64 pixel rule does not apply here.
    const std::string picture = Png(8, 8);
    server->AddRoute("/gated/*", [gate, picture](const RecordedRequest& request, TestReply& reply) {
        gate->Wait();
        reply =
            request.path == "/gated/bad" ? TestReply::Text(404, "gone") : TestReply::Text(200, picture, "image/png");
    });

    ImageDownloader* downloader = ImageDownloader::Instance();
    ASSERT_NE(downloader, nullptr);
    std::vector<std::string> urls;
    // Eleven good addresses and one that answers 404, queued last, make twelve.
    for (int i = 0; i < 11; ++i) urls.push_back(Url("/gated/" + std::to_string(i)));
    urls.push_back(Url("/gated/bad"));
    std::vector<int> called;
    // Three addresses with one callback: the first address gets it, and the other two are
    // downloaded without one.
    downloader->GetAll({urls[0], urls[1], urls[2]}, {[&](TexturePtr) { called.push_back(0); }});
    for (std::size_t i = 3; i < urls.size(); ++i)
        downloader->Enqueue(urls[i], [&, i](TexturePtr) { called.push_back(int(i)); });
    int done = 0;
    std::vector<std::string> failed;
    downloader->OnDone.Add([&](RequestPtr, TexturePtr p) {
        EXPECT_TRUE(p);
        ++done;
    });
    downloader->OnError.Add(
        [&](RequestPtr request, std::string error) { failed.push_back(request->url + " " + error); });

    // Frame 1 gives one download running and 11 queued, frame 10 gives ten and 2. Frames 11 and 12
    // must change nothing, as the closed gate lets none finish.
    for (int frame = 1; frame <= 12; ++frame) {
        rt.Step(1.0f / 60);
        EXPECT_EQ(downloader->mCurrentCount, std::min(frame, 10)) << frame;
        EXPECT_EQ(downloader->mQueue.size(), std::size_t(12 - std::min(frame, 10))) << frame;
    }
    // Every download in flight reaches the server, and none more starts while they are held.
    ASSERT_TRUE(StepUntil([&] { return server->RequestCount() == 10; }));
    for (int frame = 0; frame < 5; ++frame) rt.Step(1.0f / 60);
    EXPECT_EQ(downloader->mCurrentCount, 10);
    EXPECT_EQ(downloader->mQueue.size(), 2u);
    // The ten in flight are the first ten queued (they reach the server in any order).
    std::set<std::string> held;
    // A set, because the order of arrival does not matter.
    for (const RecordedRequest& r : server->Requests()) held.insert(r.path);
    std::set<std::string> firstTen;
    for (int i = 0; i < 10; ++i) firstTen.insert("/gated/" + std::to_string(i));
    EXPECT_EQ(held, firstTen);
    // From here downloads can finish, which frees places for the two still queued.
    gate->Open();
    ASSERT_TRUE(StepUntil([&] { return done + failed.size() == 12; }));
    EXPECT_EQ(done, 11);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].rfind(Url("/gated/bad") + " ", 0), 0u);
    // Both outcomes must give their place back; a failure that did not would leave the count at 1.
    EXPECT_EQ(downloader->mCurrentCount, 0);
    // The queue is served in order; the callbacks list was shorter than the addresses, so 1 and 2 had none.
    std::vector<std::string> order;
    for (const RecordedRequest& r : server->Requests()) order.push_back(r.path);
    // Twelve requests for twelve addresses, so the failed one is not tried again.
    EXPECT_EQ(order.size(), 12u);
    // Downloads may finish in any order. Index 11 is missing from the result because a failed
    // download does not run its callback.
    std::sort(called.begin(), called.end());
    EXPECT_EQ(called, (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Each start is logged on the main thread, so the log gives the order the queue was served in.
    std::vector<std::string> starts;
    // "Start: " is seven characters long, so what follows from position 7 is the address.
    for (const std::string& line : Logs(LogType::Log))
        if (line.rfind("Start: ", 0) == 0) starts.push_back(line.substr(7));
    EXPECT_EQ(starts, urls);
}

TEST(NetWorkUtilsTest, AnswersTheLastAddressOfTheFamily) {
    // Two interfaces have an IPv4 address, the first and the third, so the result shows that the
    // later one wins.
    std::vector<engine::NetworkInterface> interfaces(3);
    interfaces[0].ipv4Addresses = {"10.0.0.1"};
    interfaces[1].ipv6Addresses = {"fe80::1"};
    interfaces[2].ipv4Addresses = {"192.168.1.20"};
    EXPECT_EQ(NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4, interfaces), "192.168.1.20");
    // With no interfaces the answer is an empty text, which differs from the missing value given
    // when IPv6 is not supported.
    EXPECT_EQ(NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4, {}), "");
    auto v6 = NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv6, interfaces);
    // Depends on the machine running the test, so either outcome is accepted as long as it matches
    // the system's support.
    if (NetWorkUtils::OSSupportsIPv6()) {
        EXPECT_EQ(v6, "fe80::1");
    } else {
        EXPECT_FALSE(v6.has_value());
    }
    // Without a list the machine's own interfaces are used. The address differs from one machine
    // to another, so the test checks just that there is a value.
    EXPECT_TRUE(NetWorkUtils::GetIP(NetWorkUtils::ADDRESSFAM::IPv4).has_value());
}

} // namespace
