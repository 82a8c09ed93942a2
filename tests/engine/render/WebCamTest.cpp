/*
 * Drives simulated cameras through the test runtime's frame steps and checks what a feed reports
 * before, during and after playing. A feed is bound to a device at Play, gets its real size with
 * the first picture and keeps that picture after Stop. The device list and the permission answers
 * are changed through static calls, so the tests put them back or reset them before relying on the
 * defaults. Permission requests are also answered by a frame step and not at the call.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/WebCamAuthorization.h"
#include "engine/render/WebCamTexture.h"

namespace {

using engine::Color32;
using engine::UserAuthorization;
using engine::WebCamAuthorization;
using engine::WebCamDevice;
using engine::WebCamTexture;
using namespace render_test;

class WebCamTest : public RenderTest {};

TEST_F(WebCamTest, DevicesAreARearAndAFrontCameraUnlessReplaced) {
    auto list = WebCamTexture::devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].isFrontFacing);
    EXPECT_TRUE(list[1].isFrontFacing);
    EXPECT_NE(list[0].name, list[1].name);

    // The replacement list is shared by the feeds created after it, so Play looks the name up
    // there. A name that is not listed leaves the feed stopped and does not fall back to the front
    // camera.
    WebCamTexture::SetDevices({WebCamDevice{"Only front", true}});
    ASSERT_EQ(WebCamTexture::devices().size(), 1u);
    auto feed = std::make_shared<WebCamTexture>("Rear that is not there");
    feed->Play();
    EXPECT_FALSE(feed->isPlaying());
    // An empty list means no camera at all, which is not the same as going back to the default
    // pair. That takes ResetDevices.
    WebCamTexture::SetDevices({});
    auto none = std::make_shared<WebCamTexture>();
    none->Play();
    EXPECT_FALSE(none->isPlaying());
    WebCamTexture::ResetDevices();
    EXPECT_EQ(WebCamTexture::devices().size(), 2u);
}

TEST_F(WebCamTest, FeedTakesItsSizeWithTheFirstPictureAndUpdatesAtItsRate) {
    // An empty device name lets Play choose the first device of the list, and deviceName is filled
    // in then.
    auto feed = std::make_shared<WebCamTexture>("", 320, 240, 30);
    EXPECT_EQ(feed->width(), WebCamTexture::UNSTARTED_SIZE);
    EXPECT_EQ(feed->height(), WebCamTexture::UNSTARTED_SIZE);
    feed->Play();
    EXPECT_TRUE(feed->isPlaying());
    EXPECT_EQ(feed->deviceName, WebCamTexture::devices()[0].name);
    EXPECT_EQ(feed->width(), WebCamTexture::UNSTARTED_SIZE); // nothing arrived yet

    rt.Step(1.0f / 60);
    EXPECT_EQ(feed->width(), 320);
    EXPECT_EQ(feed->height(), 240);
    EXPECT_TRUE(feed->didUpdateThisFrame());
    EXPECT_EQ(feed->GetPixels32().size(), 320u * 240u);
    // Colour bars 40 pixels wide: white first, then yellow.
    EXPECT_EQ(feed->GetPixel(0, 0), engine::Color(Color32(235, 235, 235, 255)));
    EXPECT_EQ(feed->GetPixel(40, 100), engine::Color(Color32(235, 235, 16, 255)));
    // Column 39 is the last one of the white bar, so even a small shift of the bars changes its
    // colour.
    engine::Color edge = feed->GetPixel(39, 0);

    // 30 pictures a second on 60 frames: every other frame.
    int updates = 0;
    // Ten frames of 1/60 s hold five pictures of 1/30 s. With the one delivered before the loop,
    // that makes the six counted below.
    for (int i = 0; i < 10; ++i) {
        rt.Step(1.0f / 60);
        updates += feed->didUpdateThisFrame();
    }
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(feed->picturesDelivered(), 6);
    EXPECT_FALSE(feed->GetPixel(39, 0) == edge); // the bars moved

    feed->Stop();
    std::uint64_t before = feed->updateCount();
    // A fifteenth of a second is long enough for two pictures at 30 a second, so an unchanged
    // updateCount shows that Stop took effect.
    rt.Step(1.0f / 15);
    EXPECT_FALSE(feed->didUpdateThisFrame());
    EXPECT_EQ(feed->updateCount(), before);
    EXPECT_EQ(feed->width(), 320); // the last picture stays
}

TEST_F(WebCamTest, FeedOfADestroyedTextureStopsQuietly) {
    {
        // The block drops the last reference while the feed is still playing, without a Stop.
        auto feed = std::make_shared<WebCamTexture>();
        feed->Play();
    }
    rt.Step(1.0f / 30); // must not touch the gone texture
    auto feed = std::make_shared<WebCamTexture>();
    // The orientation is set before Play and has to survive the start and the first picture.
    feed->SimulateOrientation(180, true);
    feed->Play();
    rt.Step(1.0f / 30);
    EXPECT_EQ(feed->width(), WebCamTexture::DEFAULT_WIDTH);
    EXPECT_EQ(feed->videoRotationAngle(), 180);
    EXPECT_TRUE(feed->videoVerticallyMirrored());
}

TEST_F(WebCamTest, PermissionIsAnsweredOnTheNextFrame) {
    EXPECT_FALSE(WebCamAuthorization::HasUserAuthorization(UserAuthorization::WebCam));
    auto request = WebCamAuthorization::RequestUserAuthorization(UserAuthorization::WebCam);
    EXPECT_FALSE(request->IsDone());
    rt.Step(1.0f / 60);
    EXPECT_TRUE(request->IsDone());
    EXPECT_TRUE(WebCamAuthorization::HasUserAuthorization(UserAuthorization::WebCam));
    EXPECT_FALSE(WebCamAuthorization::HasUserAuthorization(UserAuthorization::Microphone));

    // The earlier grant has to go first, or the last check could read it in place of the refusal.
    WebCamAuthorization::Reset();
    WebCamAuthorization::SetAnswer(UserAuthorization::WebCam, false);
    auto refused = WebCamAuthorization::RequestUserAuthorization(UserAuthorization::WebCam);
    rt.Step(1.0f / 60);
    // A refusal still finishes the request, so IsDone tells that an answer came and
    // HasUserAuthorization tells which one.
    EXPECT_TRUE(refused->IsDone());
    EXPECT_FALSE(WebCamAuthorization::HasUserAuthorization(UserAuthorization::WebCam));
}

} // namespace
