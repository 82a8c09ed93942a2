/*
 * Runs bundle requests against local files and a local test server and checks how each one ends:
 * success, connection error, protocol error or unusable data. A request is created, configured and
 * sent, and then moves on as the runtime steps through frames. Most tests go through Fetch, which
 * does all of that and returns the finished request; tests that need other settings send their
 * own. The bundle written in SetUp is the one served, and its bytes also give the expected size
 * and CRC.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AssetTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleArchive.h"
#include "engine/assets/BundleWebRequest.h"
#include "engine/assets/TextAsset.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/Crc32.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using namespace std::chrono_literals;
using engine::AssetBundle;
using engine::BundleWebRequest;
using engine::WebRequestResult;
using testserver::TestFault;

std::string TextBundle(const std::string& name, const std::string& text) {
    return engine::BundleArchive::Write(name, {}, {{"assets/game/words.txt", "TextAsset", text, nullptr}});
}

// Each test is a run of its own, with a local server over a scratch folder.
class BundleWebRequestTest : public testserver::TestServerFixture {
protected:
    // The server fixture is set up before the bundle is written into the folder it serves, where
    // it answers to /bundles/game/words.
    void SetUp() override {
        engine::Log::SetConsoleEcho(false);
        TestServerFixture::SetUp();
        bytes = TextBundle("game/words", "hello");
        WriteFile("bundles/game/words", bytes);
    }

    // Frames alone move the request on; between frames the test waits for the socket.
    bool StepUntilDone(const std::shared_ptr<BundleWebRequest>& request) {
        // The deadline turns a request that never ends into a failed check instead of a hung test
        // run. A steady clock is used because changes of the system time do not move it.
        auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            runtime.Step(1.0f / 60);
            if (!request->isDone()) std::this_thread::sleep_for(1ms);
        }
        return request->isDone();
    }
    // A crc of 0, the default, asks for no check of the bytes. The redirect limit of 5 set here is
    // the one the redirect test counts against. A request that misses the deadline is reported but
    // still returned, so callers check its result themselves.
    std::shared_ptr<BundleWebRequest> Fetch(const std::string& address, std::uint32_t crc = 0) {
        auto request = BundleWebRequest::GetAssetBundle(address, crc);
        request->redirectLimit = 5;
        request->timeout = 60;
        request->SendWebRequest();
        EXPECT_TRUE(StepUntilDone(request)) << address;
        return request;
    }
    // A missing bundle or asset gives an empty string, so the caller's comparison fails instead of
    // the test crashing on a null pointer.
    static std::string Words(const std::shared_ptr<AssetBundle>& bundle) {
        auto text = bundle ? bundle->LoadAsset<engine::TextAsset>("assets/game/words.txt") : nullptr;
        return text ? text->text() : "";
    }

    engine::Runtime runtime;
    std::string bytes;
    test_support::LogCapture log;
};

// The same file is fetched twice, by its plain path and by its file address. The blanks in the
// folder names stay as they are in the path and become %20 in the address.
TEST_F(BundleWebRequestTest, ReadsAFilePathWithABlankAndAFileAddress) {
    test_support::TempFolder folder("bundle request");
    std::filesystem::path file = folder.Path() / "live data" / "game" / "words";
    test_support::WriteFile(file, bytes);
    EXPECT_NE(BundleWebRequest::FileAddress(file).find("live%20data/game/words"), std::string::npos);

    auto byPath = Fetch(file.string(), engine::Crc32::Of(bytes));
    ASSERT_EQ(byPath->result(), WebRequestResult::Success) << byPath->error();
    EXPECT_EQ(Words(byPath->assetBundle()), "hello");
    EXPECT_EQ(byPath->assetBundle(), byPath->assetBundle()); // the same bundle each time it is asked for
    EXPECT_EQ(byPath->downloadedBytes(), bytes.size());
    EXPECT_FLOAT_EQ(byPath->downloadProgress(), 1.0f);
    // The bundle has to go before the second fetch, because the same bundle cannot be loaded twice
    // at once.
    byPath->assetBundle()->Unload(true);

    auto byAddress = Fetch(BundleWebRequest::FileAddress(file));
    ASSERT_EQ(byAddress->result(), WebRequestResult::Success) << byAddress->error();
    EXPECT_EQ(Words(byAddress->assetBundle()), "hello");

    // A local file that does not exist counts as a connection error; there is no server to answer
    // with a status code.
    auto missing = Fetch((folder.Path() / "no such bundle").string());
    EXPECT_EQ(missing->result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(missing->assetBundle());
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(BundleWebRequestTest, LocalAndRemoteAddresses) {
    struct Case {
        std::string address;
        bool local;
    };
    // A plain path is local whether it is absolute or relative, and the scheme is matched without
    // regard to case.
    for (const Case& c : {Case{"/data/app/AssetBundle/game/x", true}, Case{"relative/x", true},
                          Case{"file:///data/x", true}, Case{"FILE:///data/x", true},
                          Case{"http://127.0.0.1/x", false}, Case{"https://cdn.example/x", false}})
        EXPECT_EQ(BundleWebRequest::IsLocalAddress(c.address), c.local) << c.address;
    EXPECT_EQ(BundleWebRequest::AddressOf("http://h/a b"), "http://h/a b"); // addresses are kept as given
}

TEST_F(BundleWebRequestTest, FetchesOverHttpWithItsCrc) {
    auto request = Fetch(Url("/bundles/game/words"), engine::Crc32::Of(bytes));
    ASSERT_EQ(request->result(), WebRequestResult::Success) << request->error();
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(Words(request->assetBundle()), "hello");
    EXPECT_EQ(request->downloadedBytes(), bytes.size());
}

TEST_F(BundleWebRequestTest, RefusesBytesThatFailTheCrcOrAreNoBundle) {
    // Flipping the lowest bit gives a checksum that is sure to differ from the right one.
    auto mismatch = Fetch(Url("/bundles/game/words"), engine::Crc32::Of(bytes) ^ 1u);
    EXPECT_EQ(mismatch->result(), WebRequestResult::DataProcessingError);
    // A result of 0 from rfind with position 0 means that the text starts with these words;
    // whatever follows them is left open.
    EXPECT_EQ(mismatch->error().rfind("CRC Mismatch.", 0), 0u) << mismatch->error();
    EXPECT_FALSE(mismatch->assetBundle());
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty()); // nothing was loaded from the bytes

    WriteFile("bundles/garbage", "not a bundle at all");
    // The download itself works and no CRC is given, so the failure comes from decoding the bytes.
    auto garbage = Fetch(Url("/bundles/garbage"));
    EXPECT_EQ(garbage->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(garbage->error(), "Failed to decode the downloaded bundle");
    EXPECT_FALSE(garbage->assetBundle());
}

TEST_F(BundleWebRequestTest, TheByteCheckRefusesBeforeAnythingIsLoaded) {
    auto request = BundleWebRequest::GetAssetBundle(Url("/bundles/game/words"));
    std::string seen;
    // The check gets the whole download and answers with an error text. A text that is not empty
    // refuses the bytes and becomes the error of the request.
    request->byteCheck = [&](const std::string& b) {
        seen = b;
        return std::string("hash mismatch");
    };
    request->SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(request->result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request->error(), "hash mismatch");
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleWebRequestTest, NotFoundIsAProtocolErrorWithItsCode) {
    // The server did answer, so this is a protocol error with a response code, unlike the missing
    // local file.
    auto request = Fetch(Url("/bundles/game/absent"));
    EXPECT_EQ(request->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_FALSE(request->assetBundle());
}

TEST_F(BundleWebRequestTest, FollowsRedirectsUpToItsLimit) {
    struct Case {
        int hops;
        bool ok;
    };
    // With the limit of 5 from Fetch, five redirects still reach the bundle and the sixth is one
    // too many.
    for (const Case& c : {Case{5, true}, Case{6, false}}) {
        server->SetFault("/bundles/", TestFault{.redirectHops = c.hops});
        auto request = Fetch(Url("/bundles/game/words"));
        if (c.ok) {
            EXPECT_EQ(request->result(), WebRequestResult::Success) << c.hops << ": " << request->error();
            ASSERT_TRUE(request->assetBundle());
            // Leaves no bundle loaded for the next round.
            request->assetBundle()->Unload(true);
        } else {
            EXPECT_EQ(request->result(), WebRequestResult::ConnectionError) << c.hops;
            EXPECT_EQ(request->error().rfind("Redirect limit exceeded", 0), 0u) << request->error();
        }
    }
}

TEST_F(BundleWebRequestTest, TimesOut) {
    // The server holds its answer for 3 seconds against a timeout of 1, so the timeout comes
    // first. Fetch is not used because it would set 60.
    server->SetFault("/bundles/", TestFault{.delay = 3s});
    auto request = BundleWebRequest::GetAssetBundle(Url("/bundles/game/words"));
    request->timeout = 1;
    request->SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request->result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->error().rfind("Request timeout", 0), 0u) << request->error();
}

TEST_F(BundleWebRequestTest, ARoutineWaitsForItAndADroppedRequestIsAborted) {
    // The routine needs a component to run on, so a bare one is put on a new scene object.
    auto* owner = engine::SceneObject::Create("owner")->AddComponent<engine::Component>();
    std::shared_ptr<AssetBundle> got;
    bool ended = false;
    // The lambda has a name because a coroutine reads its captures from the lambda object each
    // time it resumes. Started from a temporary, it would be left with dangling references after
    // the first wait.
    auto routine = [&]() -> engine::Routine {
        auto request = BundleWebRequest::GetAssetBundle(Url("/bundles/game/words"));
        request->SendWebRequest();
        co_await request;
        // The request is local to the routine and ends with it, so the bundle is copied out to
        // outlive it.
        got = request->assetBundle();
        ended = true;
    };
    owner->StartRoutine(routine());
    auto deadline = std::chrono::steady_clock::now() + test_support::HANG_LIMIT;
    // The loop watches the flag, since the request cannot be seen from out here. The frames both
    // advance the transfer and resume the routine.
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        runtime.Step(1.0f / 60);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(Words(got), "hello");

    // A delay of 2 seconds keeps the transfer under way when the request is dropped a frame later.
    server->SetFault("/bundles/", TestFault{.delay = 2s});
    auto dropped = BundleWebRequest::GetAssetBundle(Url("/bundles/game/words"));
    dropped->SendWebRequest();
    runtime.Step(1.0f / 60);
    dropped.reset(); // ends the transfer; nothing completes later
    // One more frame after the drop gives any leftover work of the request the chance to show
    // itself.
    runtime.Step(1.0f / 60);
}

} // namespace
