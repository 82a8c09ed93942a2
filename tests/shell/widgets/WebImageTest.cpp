// The web image against a local server: which addresses it downloads, how often, and what it keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/net/Network.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/ShellBindings.h"
#include "shell/widgets/WebImage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitLimit.h"
#include "tools/testserver/lib/TestServerFixture.h"

namespace {

using namespace engine;

// Encodes a texture of the given size with no pixels set, because the tests tell the pictures
// apart by width alone.
std::string Png(int width, int height) { return Texture2D(width, height).EncodeToPNG(); }

// Gives each test one image under a canvas, a runtime stepped by hand and three pictures in the
// server's folder. A test assigns url, runs frames, and then compares three records: the server's
// request list, the image's own state and the calls collected in cached. The base fixture is set
// up first and torn down last, so the runtime lives inside its lifetime.
class WebImageTest : public testserver::TestServerFixture {
protected:
    void SetUp() override {
        TestServerFixture::SetUp();
        Log::SetConsoleEcho(false);
        RegisterShellTypes();
        // Fixes the reachability so that the results don't depend on the machine's own network.
        // The override is process-wide, so TearDown has to clear it for the tests that follow.
        Network::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        rt = std::make_unique<Runtime>();
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* o = SceneObject::Create("Web");
        o->SetParent(canvas, false);
        o->AddComponent<RectTransform>()->SetSizeDelta(Vector2(100, 100));
        image = o->AddComponent<WebImage>();
        // The callback writes into the fixture through this. Members are destroyed in reverse
        // order, so cached would go before rt; the reset in TearDown ends the runtime while the
        // vector still exists.
        image->cacheImageAction = [this](const WebImage::TexturePtr& t, const std::string& url, bool dispose) {
            cached.push_back({t, url, dispose});
        };
        // The narrow picture is 32 high and the accepted ones only 20, so the results show that
        // width decides and height does not: 32 is refused, 64 and 80 are taken.
        WriteFile("p/narrow.png", Png(32, 32));
        WriteFile("p/wide.png", Png(64, 20));
        WriteFile("p/other.png", Png(80, 20));
    }
    void TearDown() override {
        rt.reset();
        Network::SetReachabilityOverride(std::nullopt);
        TestServerFixture::TearDown();
    }

    // Frames of 1/60 s; real time passes between them so that answers from the server can arrive.
    void Frame() {
        rt->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Counts in frames of engine time, with the fraction cut off: Steps(2) runs 120 frames,
    // however long they take on the clock.
    void Steps(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }
    // Frames until done, at most maxSeconds of the clock (which stands while a slow answer is still coming).
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 8) {
        // The limit is handed over as a number of frames, so the default of 8 seconds becomes 480.
        return test_support::FramesUntil(done, static_cast<int>(maxSeconds * 60), [this] { Frame(); });
    }
    std::size_t Requests(const std::string& path) const { return server->RequestsTo(path).size(); }
    // Answers 0 while no texture is set, so a wait on a width can poll from the first frame.
    int Width() const { return image->texture() ? image->texture()->width() : 0; }

    struct Cached {
        WebImage::TexturePtr texture;
        std::string url;
        bool dispose;
    };
    std::unique_ptr<Runtime> rt;
    WebImage* image = nullptr;
    std::vector<Cached> cached;
    test_support::LogCapture log;
};

TEST_F(WebImageTest, NarrowPictureIsRefusedAndAskedAgainHalfASecondLaterThreeTimes) {
    image->url = Url("/p/narrow.png");
    std::vector<float> askedAt;
    // Runs 300 frames, 5 seconds of engine time, which leaves room for a fourth request to show up
    // after the three expected ones.
    for (int i = 0; i < 5 * 60; ++i) {
        // Comparing the count on both sides of a frame dates a request to the frame in which the
        // server first lists it. The time taken is the engine's unscaled time, the clock that
        // Frame advances, so the gaps below don't measure the machine's speed.
        std::size_t before = Requests("/p/narrow.png");
        Frame();
        if (Requests("/p/narrow.png") > before) askedAt.push_back(Time::unscaledTime());
    }
    ASSERT_EQ(askedAt.size(), 3u);
    EXPECT_GE(askedAt[1] - askedAt[0], WebImage::RETRY_SECONDS);
    EXPECT_GE(askedAt[2] - askedAt[1], WebImage::RETRY_SECONDS);
    EXPECT_FALSE(image->mIsSucceed);
    EXPECT_EQ(image->texture(), nullptr);
    EXPECT_TRUE(cached.empty());
    EXPECT_TRUE(log.HasLine("Fetching: " + Url("/p/narrow.png")));
}

TEST_F(WebImageTest, PictureOfSixtyFourPixelsIsShownAndCachedOnce) {
    image->url = Url("/p/wide.png");
    ASSERT_TRUE(StepUntil([&] { return image->mIsSucceed; }));
    // Two more seconds after the success give a repeated request or a second caching call the
    // chance to appear before the counts are checked.
    Steps(2);
    EXPECT_EQ(Requests("/p/wide.png"), 1u);
    EXPECT_EQ(Width(), 64);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].texture, image->texture());
    EXPECT_EQ(cached[0].url, Url("/p/wide.png"));
    EXPECT_FALSE(cached[0].dispose);
}

TEST_F(WebImageTest, TheSameAddressIsFetchedOnce) {
    // Covers both ways an address can be finished with: a picture that was accepted, and one that
    // was refused until its tries ran out.
    for (const char* path : {"/p/wide.png", "/p/narrow.png"}) {
        SCOPED_TRACE(path);
        image->url = Url(path);
        EXPECT_TRUE(StepUntil([&] { return Requests(path) >= 1; }));
        // The count has to settle before it is stored. Waiting for open requests and then running
        // 180 frames lets the retries of the narrow picture finish; otherwise a late one would
        // look like a fetch caused by the second assignment.
        test_support::AwaitWebRequests();
        Steps(3);
        std::size_t asked = Requests(path);
        EXPECT_GE(asked, 1u);
        image->url = Url(path);
        Steps(3);
        EXPECT_EQ(Requests(path), asked);
        EXPECT_FALSE(image->ShouldFetch());
    }
}

// A texture supplied by the callback replaces the download altogether: no request goes out and
// cacheImageAction isn't called, yet the address is still recorded in mCachUrl. The callback is
// asked once in 120 frames.
TEST_F(WebImageTest, TextureFromTheFetchCallbackSendsNothing) {
    auto mine = std::make_shared<Texture2D>(70, 70);
    std::vector<std::string> asked;
    image->fetchImageAction = [&](const std::string& url) {
        asked.push_back(url);
        return mine;
    };
    image->url = Url("/p/wide.png");
    Steps(2);
    EXPECT_EQ(asked, std::vector<std::string>{Url("/p/wide.png")});
    EXPECT_EQ(image->texture(), mine);
    EXPECT_EQ(Requests("/p/wide.png"), 0u);
    EXPECT_TRUE(cached.empty());
    EXPECT_EQ(image->mCachUrl, Url("/p/wide.png"));
}

TEST_F(WebImageTest, FetchCallbackWithoutATextureFallsBackToTheDownload) {
    image->fetchImageAction = [](const std::string&) { return WebImage::TexturePtr(); };
    image->url = Url("/p/wide.png");
    ASSERT_TRUE(StepUntil([&] { return image->mIsSucceed; }));
    EXPECT_EQ(Width(), 64);
}

TEST_F(WebImageTest, SecondAddressAfterASuccessIsDownloaded) {
    image->url = Url("/p/wide.png");
    ASSERT_TRUE(StepUntil([&] { return image->mIsSucceed; }));
    image->url = Url("/p/other.png");
    // Waits on the width, because mIsSucceed was already true for the first picture and could end
    // the wait too early. Only the second picture is 80 wide.
    ASSERT_TRUE(StepUntil([&] { return Width() == 80; }));
    EXPECT_EQ(Requests("/p/other.png"), 1u);
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[1].url, Url("/p/other.png"));
}

TEST_F(WebImageTest, NewAddressDropsTheRetriesOfTheEarlierOne) {
    image->url = Url("/p/narrow.png");
    // The address is changed after exactly one request for the narrow picture, while its further
    // tries are still to come. Two seconds of frames after the switch would show them if they were
    // still pending.
    ASSERT_TRUE(StepUntil([&] { return Requests("/p/narrow.png") == 1; }));
    image->url = Url("/p/wide.png");
    ASSERT_TRUE(StepUntil([&] { return Width() == 64; }));
    Steps(2);
    EXPECT_EQ(Requests("/p/narrow.png"), 1u);
    EXPECT_EQ(Width(), 64);
}

TEST_F(WebImageTest, NothingIsSentWhileTheNetworkIsUnreachable) {
    Network::SetReachabilityOverride(NetworkReachability::NotReachable);
    // Being unreachable uses the address up: it lands in mCachUrl without a request, so the same
    // address isn't tried again by itself.
    image->url = Url("/p/wide.png");
    Steps(2);
    EXPECT_EQ(server->Requests().size(), 0u);
    EXPECT_EQ(image->mCachUrl, Url("/p/wide.png")) << "recorded as fetched: it waits for a new address";
    EXPECT_EQ(image->texture(), nullptr);
}

TEST_F(WebImageTest, FailedRequestIsLoggedAndTriedThreeTimes) {
    image->url = Url("/p/missing.png");
    // 180 frames are enough for the first request and both repeats. A failed request follows the
    // same limit of three as a refused picture, but it is also logged as an error.
    Steps(3);
    EXPECT_EQ(Requests("/p/missing.png"), 3u);
    EXPECT_TRUE(log.HasError("failed to fetch: " + Url("/p/missing.png") + "\n"));
    EXPECT_EQ(image->texture(), nullptr);
}

TEST_F(WebImageTest, EmptyAddressIsNotFetched) {
    image->url = "";
    Steps(1);
    EXPECT_FALSE(image->ShouldFetch());
    EXPECT_EQ(server->Requests().size(), 0u);
}

} // namespace
