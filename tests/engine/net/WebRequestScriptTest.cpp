// The web request as scripts see it, against a local server, completed by the frame loop.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/assets/Texture2D.h"
#include "engine/net/NetClasses.h"
#include "engine/net/Network.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/setup/EngineClasses.h"
#include "engine/setup/EngineSetup.h"
#include "tests/support/ScriptClassTest.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using testserver::RecordedRequest;
using testserver::TestReply;

// Joins a local test server, an engine runtime and a script state, built anew for each test. A
// script's requests advance only when the runtime steps, so a test sends them in one Exec, calls
// StepUntil on a script condition and checks the outcome in a second Exec. Globals set by the
// first script carry over to the second.
class WebRequestScriptTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        TestServerFixture::SetUp();
        engine::EngineSetupOptions options;
        options.openPreferences = false;
        engine::InstallEngine(runtime, options);
        // Scripts build their URLs from base, so it is set here, after the parent SetUp has made
        // the server available.
        ASSERT_TRUE(script.lua.SetGlobal("base", server->BaseUrl()));
    }
    void TearDown() override {
        // The texture decoder is a static hook and would outlive this fixture, so it is removed
        // before the next test.
        engine::WebRequest::SetTextureDecoder(nullptr);
        TestServerFixture::TearDown();
    }
    // Steps frames until the script's condition holds; the network needs real time between the frames.
    bool StepUntil(const std::string& condition) {
        auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        while (std::chrono::steady_clock::now() < deadline) {
            // The 1/60 is only the frame length told to the engine; real time passes in the sleep
            // below. The condition is evaluated after each step, so a request that finishes in a
            // frame is noticed in that same frame.
            runtime.Step(1.0f / 60);
            if (script.Eval<bool>(condition)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    engine::Runtime runtime;
    // Declared after the runtime, so the script state and the requests it holds are destroyed
    // first.
    scripttest::ScriptClassTest script{&engine::AddEngineClasses};
};

TEST_F(WebRequestScriptTest, AGetCompletesOnTheFrameClock) {
    // Puts the request's header into the body, so the reply text proves that the header was really
    // sent.
    server->AddRoute("/hello", [](const RecordedRequest& r, TestReply& reply) {
        reply = TestReply::Text(200, "hello " + r.Header("X-Token")).WithHeader("X-Custom", "one");
    });
    // A line break in a header name would start a new header line on the wire, so SetRequestHeader
    // must return false for it. SendWebRequest returns the request itself, which lets scripts
    // chain it or treat it as the operation. The request can't be done yet, because no frame has
    // run.
    script.Exec(R"(
        request = WebRequest.Get(base .. "/hello")
        request.timeout = 5
        request.redirectLimit = 0
        assert(request:SetRequestHeader("X-Token", "t1"))
        assert(not request:SetRequestHeader("Bad\nName", "x"))
        assert(request:GetRequestHeader("X-Token") == "t1")
        operation = request:SendWebRequest()
        assert(operation == request and request.isSent and not request.isDone)
        assert(request.result == WebRequest.Result.InProgress)
    )");
    ASSERT_TRUE(StepUntil("request.isDone"));
    // "hello t1" is 8 bytes, hence the size. A lookup by name ignores case, so x-custom finds
    // X-Custom, while the table of all headers is read here with the server's own spelling.
    script.Exec(R"(
        assert(request.result == WebRequest.Result.Success and request.resultName == "Success")
        assert(request.responseCode == 200 and request.error == "")
        assert(request.downloadHandler.text == "hello t1" and request.downloadHandler.size == 8)
        assert(request:GetResponseHeader("x-custom") == "one")
        assert(request:GetResponseHeaders()["X-Custom"] == "one")
        assert(request.downloadProgress == 1 and request.progress == 1 and request.texture == nil)
    )");
}

TEST_F(WebRequestScriptTest, PostsErrorsAndTextures) {
    // Answers with type, Sign header and body joined by bars, so a missing part shows as a gap:
    // the form post, which has no Sign, gives application/x-www-form-urlencoded||a=1.
    server->AddRoute("/echo", [](const RecordedRequest& r, TestReply& reply) {
        reply = TestReply::Text(200, r.Header("Content-Type") + "|" + r.Header("Sign") + "|" + r.body);
    });
    server->AddRoute("/missing", TestReply::Text(404, "no"));
    // Only pixel (1, 0) is set, so reading red back from that column after encoding, download and
    // decoding also shows that the columns weren't swapped.
    engine::Texture2D picture(2, 1);
    picture.SetPixel(1, 0, engine::Color::red);
    WriteFile("pic/red.png", picture.EncodeToPNG());
    WriteFile("pic/broken.png", "not a picture");
    // The third argument of Post decides the headers: left out it gives the form type, a string is
    // the content type, and a table holds several headers. The "\0\1" body checks that a zero byte
    // doesn't end the data. All the requests are sent before any frame runs, so they are in flight
    // together.
    script.Exec(R"(
        form = WebRequest.Post(base .. "/echo", "a=1"):SendWebRequest()
        json = WebRequest.Post(base .. "/echo", "{}", "application/json"):SendWebRequest()
        raw = WebRequest.Post(base .. "/echo", "\0\1", {["Content-Type"] = "application/octet-stream", Sign = "s"})
        raw:SendWebRequest()
        put = WebRequest.Create(base .. "/echo", "PUT")
        put:SetUploadData("x=1", "text/plain")
        put:SendWebRequest()
        missing = WebRequest.Get(base .. "/missing"):SendWebRequest()
        texture = WebRequest.GetTexture(base .. "/pic/red.png"):SendWebRequest()
        broken = WebRequest.GetTexture(base .. "/pic/broken.png"):SendWebRequest()
    )");
    ASSERT_TRUE(StepUntil("form.isDone and json.isDone and raw.isDone and put.isDone and missing.isDone and "
                          "texture.isDone and broken.isDone"));
    // The two failures differ in kind: a 404 is a ProtocolError, while a file that arrives intact
    // but can't be decoded is a DataProcessingError and leaves texture nil.
    script.Exec(R"(
        assert(form.downloadHandler.text == "application/x-www-form-urlencoded||a=1")
        assert(json.downloadHandler.text == "application/json||{}")
        assert(raw.downloadHandler.data == "application/octet-stream|s|\0\1")
        assert(put.method == "PUT" and put.downloadHandler.text == "text/plain||x=1")
        assert(missing.result == WebRequest.Result.ProtocolError and missing.responseCode == 404)
        assert(texture.isTextureRequest and texture.result == WebRequest.Result.Success)
        local t = texture.texture
        assert(t.width == 2 and t.height == 1 and t:GetPixel(1, 0) == Color.red)
        assert(broken.result == WebRequest.Result.DataProcessingError and broken.texture == nil)
    )");
}

TEST_F(WebRequestScriptTest, RedirectLimitsAndAborts) {
    server->AddRoute("/moved", TestReply::Text(302, "").WithHeader("Location", "/target"));
    server->AddRoute("/target", TestReply::Text(200, "arrived"));
    // With redirectLimit 0 the request isn't redirected and ends with the 302 and its empty body,
    // while the default limit leads on to /target. Abort() completes the request inside the call,
    // so the script can check its result without a frame in between.
    script.Exec(R"(
        followed = WebRequest.Get(base .. "/moved"):SendWebRequest()
        held = WebRequest.Get(base .. "/moved")
        held.redirectLimit = 0
        held:SendWebRequest()
        aborted = WebRequest.Get(base .. "/target"):SendWebRequest()
        aborted:Abort()
        assert(aborted.isDone and aborted.result == WebRequest.Result.ConnectionError and aborted.error ~= "")
    )");
    ASSERT_TRUE(StepUntil("followed.isDone and held.isDone"));
    script.Exec(R"(
        assert(followed.responseCode == 200 and followed.downloadHandler.text == "arrived")
        assert(held.responseCode == 302 and held.downloadHandler.text == "")
    )");
}

TEST(WebRequestScriptClasses, EveryClassTableIsWalkableWithPairs) {
    engine::Log::SetConsoleEcho(false);
    // Registers the network classes alone, with no runtime or server, so their tables have to work
    // without the rest of the engine.
    scripttest::ScriptClassTest net(&engine::AddNetClasses);
    net.ExpectEveryClassWalkable();
    // Pins the plain values, since a script that compares against 3 or 32 directly would break if
    // they moved.
    net.Exec("assert(WebRequest.Result.ProtocolError == 3 and WebRequest.DEFAULT_REDIRECT_LIMIT == 32)");
}

} // namespace

namespace {

TEST(ReachabilityScript, ScriptsReadTheNetworkLayersAnswer) {
    engine::Log::SetConsoleEcho(false);
    engine::Runtime runtime;
    scripttest::ScriptClassTest script{&engine::AddEngineClasses};
    struct Cases {
        engine::NetworkReachability set;
        const char* name;
    };
    for (Cases c : {Cases{engine::NetworkReachability::NotReachable, "NotReachable"},
                    Cases{engine::NetworkReachability::ReachableViaCarrierDataNetwork, "ReachableViaCarrierDataNetwork"},
                    Cases{engine::NetworkReachability::ReachableViaLocalAreaNetwork, "ReachableViaLocalAreaNetwork"}}) {
        // The override makes the answer independent of the machine's own network, so each of the
        // values can be tested anywhere.
        engine::Network::SetReachabilityOverride(c.set);
        EXPECT_TRUE(script.Eval<bool>(std::string("Application.internetReachability == NetworkReachability.") + c.name))
            << c.name;
    }
    // This test has no fixture to clean up after it, and an override left set would reach later
    // tests in the same process.
    engine::Network::SetReachabilityOverride(std::nullopt);
}

} // namespace
