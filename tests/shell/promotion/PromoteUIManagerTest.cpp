// The interstitial launcher (which screen opens, what is announced and handed over, when it refuses), the
// one-in-four draw of ShowAds and whether a more-games entry may show, on the sample's templates.
#include <string>

#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "shell/promotion/InterstitialPicPanel.h"
#include "shell/promotion/InterstitialVideoPanel.h"
#include "tests/shell/promotion/PromoteUIManagerTestSupport.h"

namespace interstitial_test {
namespace {

using MoreGame::InterstitialPicPanel;
using MoreGame::InterstitialVideoPanel;

// One launch: the kind of interstitial, the screen size and the template expected for them. The
// name becomes part of the test's name, so it must be unique and free of spaces and punctuation.
struct LaunchCase {
    std::string name;
    bool video;
    int width, height;
    std::string templateName;
};

class PromoteUIManagerLaunch : public InterstitialFixture, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(PromoteUIManagerLaunch, OpensTheScreenAnnouncesItAndHandsItTheViewRecord) {
    const LaunchCase& c = GetParam();
    Start(c.width, c.height);
    // Video() also copies the fixture into the cache, so both kinds are ready without a download.
    auto held = c.video ? Video("com.partner.game") : Picture("com.partner.game");
    Hold(held);
    auto next = Picture("com.partner.next");
    Hold(next);

    ASSERT_TRUE(PromoteUIManager::ShowInterstitial());
    engine::SceneObject* screen = PromoteUIManager::instertitialObject();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name, c.templateName + "(Clone)");
    EXPECT_EQ(screen->scene().name(), "DontDestroyOnLoad") << "kept across scene loads";
    // The start answer reached the core services.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(ZNUtils::interstitialSource(), "crosspromote");
    // The screen has the record; the held interstitial is cleared, the next one comes up.
    if (c.video) {
        auto* panel = screen->GetComponent<InterstitialVideoPanel>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->model, nullptr);
        EXPECT_EQ(panel->model->videoUrl, held->VideoUrl());
        EXPECT_EQ(panel->model->appLink, STORE_LINK);
    } else {
        auto* panel = screen->GetComponent<InterstitialPicPanel>();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->onClickPlay);
        EXPECT_EQ(panel->image->url, held->materialsPic->pic);
    }
    // The field is read before the accessor, because the accessor refills an empty slot from the
    // queue and would hide that it had been cleared.
    EXPECT_EQ(client->_currentInterstitial, nullptr);
    EXPECT_EQ(client->currentInterstitial(), next);

    // One on screen: refused, nothing more announced.
    EXPECT_FALSE(PromoteUIManager::ShowInterstitial());
    EXPECT_EQ(starts, 1);
    // Once the screen is gone, the next may open.
    engine::Object::Destroy(screen);
    // Gives the destruction frames to take effect; a launch is refused as long as the screen is
    // there.
    Steps(0.1f);
    EXPECT_EQ(PromoteUIManager::instertitialObject(), nullptr);
    EXPECT_TRUE(PromoteUIManager::ShowInterstitial());
    EXPECT_EQ(starts, 2);
}

// Landscape needs a width greater than the height: 1280 by 720 takes the _L template, 720 by 1280
// the _P one, and 800 by 800 is not wider than high, so it takes _P too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromoteUIManagerLaunch,
    ::testing::Values(LaunchCase{"PictureLandscape", false, 1280, 720, "InterstitialPanelPic_L"},
                      LaunchCase{"PicturePortrait", false, 720, 1280, "InterstitialPanelPic_P"},
                      LaunchCase{"VideoLandscape", true, 1280, 720, "InterstitialPanelVid_L"},
                      LaunchCase{"VideoPortrait", true, 720, 1280, "InterstitialPanelVid_P"},
                      LaunchCase{"SquareIsPortrait", false, 800, 800, "InterstitialPanelPic_P"}),
    [](const auto& info) { return info.param.name; });

class PromoteUIManagerTest : public InterstitialFixture {};

// Without a ready record the launcher stops before it announces anything, so the sound is not
// muted for a screen that never comes.
TEST_F(PromoteUIManagerTest, NoneReadyIsRefusedWithItsLine) {
    Start();
    EXPECT_FALSE(PromoteUIManager::ShowInterstitial());
    EXPECT_TRUE(log.HasLine("PROMOTE: INTERSTITIAL: failed to show interstitial <--- Not data or cached ready"));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(PromoteUIManager::instertitialObject(), nullptr);
}

TEST_F(PromoteUIManagerTest, MissingTemplateAnnouncesNothingAndKeepsTheHeldInterstitial) {
    test_support::TempFolder empty{"no-templates"};
    // The folder has no template to load, while the picture itself is ready, so only the missing
    // screen can stop the launch.
    Start(1280, 720, empty.Path());
    auto held = Picture("com.partner.game");
    Hold(held);
    EXPECT_FALSE(PromoteUIManager::ShowInterstitial());
    EXPECT_TRUE(log.HasError("InterstitialPanelPic_L"));
    // The screen has to exist before the start is announced and before the held record is given
    // up; otherwise a failed launch would cost an interstitial and count as shown.
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(PromoteUIManager::instertitialObject(), nullptr);
    EXPECT_EQ(client->currentInterstitial(), held) << "still held for the next try";
}

TEST_F(PromoteUIManagerTest, ShowAdsOpensTheOwnInterstitialOnADrawOfZeroElseTheNativeAd) {
    Start();
    // The draws a seed gives, taken the way ShowAds takes them.
    constexpr int SEED = 20240303;
    // The expected sequence is recorded first and the seed set again below, so ShowAds() meets the
    // same 40 numbers. This holds only while nothing else draws from engine::Random between the
    // calls, the frames stepped in the loop included.
    engine::Random::InitState(SEED);
    std::vector<int> draws;
    for (int i = 0; i < 40; ++i) draws.push_back(engine::Random::Range(0, 4));
    // At least one zero is required, otherwise the branch with the own interstitial would not be
    // tested.
    ASSERT_NE(std::count(draws.begin(), draws.end(), 0), 0);

    engine::Random::InitState(SEED);
    int opened = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // A ready picture in every round leaves the draw as the only thing that decides.
        Hold(Picture("com.partner." + std::to_string(i)));
        host->ClearCalls();
        PromoteUIManager::ShowAds(ZNAdUtils::ChartboostLevel::LEVEL_PICTURE);
        std::vector<std::string> native = HostCalls(2000, ZNAdUtils::JAVA_CLASS);
        if (draws[static_cast<std::size_t>(i)] == 0) {
            EXPECT_TRUE(native.empty());
            ASSERT_NE(PromoteUIManager::instertitialObject(), nullptr);
            ++opened;
            // An open screen would make the launcher refuse the next own interstitial, so it goes
            // before the next round.
            engine::Object::Destroy(PromoteUIManager::instertitialObject());
            Steps(0.05f);
        } else {
            EXPECT_EQ(native, std::vector<std::string>{"3"});
        }
        // After a native ad the picture is still unused; queue and held slot are both emptied so
        // that no record carries over.
        client->mInterstitialData.clear();
        client->SetCurrentInterstitial(nullptr);
    }
    EXPECT_EQ(opened, std::count(draws.begin(), draws.end(), 0));
    EXPECT_EQ(starts, opened);
}

TEST_F(PromoteUIManagerTest, ShowAdsFallsBackToTheNativeAdWithoutAnOwnInterstitial) {
    Start();
    // Whatever a seed draws, with nothing ready the call must end in exactly one native ad, with
    // the text 2 for this level.
    for (int seed = 0; seed < 8; ++seed) {
        engine::Random::InitState(seed);
        host->ClearCalls();
        PromoteUIManager::ShowAds(ZNAdUtils::ChartboostLevel::LEVEL_RESUME);
        EXPECT_EQ(HostCalls(2000, ZNAdUtils::JAVA_CLASS), std::vector<std::string>{"2"}) << seed;
    }
    EXPECT_EQ(starts, 0);
}

// One situation: the channel the host reports, whether entries arrived, whether a banner is
// showing, and the answer expected.
struct MoreGameCase {
    std::string name;
    std::string channel;
    bool entries;
    bool bannerShows;
    bool expected;
};

class PromoteUIManagerMoreGame : public InterstitialFixture, public ::testing::WithParamInterface<MoreGameCase> {};

TEST_P(PromoteUIManagerMoreGame, FollowsTheEntriesAndOnGooglePlayTheOtherSurfaces) {
    const MoreGameCase& c = GetParam();
    // Replaces the GOOGLE_PLAY answer of the base SetUp() and comes before Start(), which makes
    // the client.
    host->Answer(BRIDGE, "android_callaction_retstring", 126, c.channel);
    Start();
    // Has to come before the banner event below, which would otherwise go unnoticed.
    PromoteUIManager::InitCallback();
    MoreGame::MoreGameEntryDataResponseModel answer;
    answer.act = 1;
    // Only the number of entries counts here, so default ones will do; the answer goes straight to
    // the handler because the server's own has none.
    answer.data.appInfo.resize(c.entries ? 2 : 0);
    client->OnEntryAnswer(answer);
    if (c.bannerShows) ZNUtils::OnBannerShow().Invoke();
    EXPECT_EQ(PromoteUIManager::isMoreGameCanShow(), c.expected);
}

// Both channels need entries. A banner makes a difference on GOOGLE_PLAY only: with entries and a
// banner the result is false there and true on HUAWEI.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromoteUIManagerMoreGame,
    ::testing::Values(MoreGameCase{"GooglePlayNothingElseShows", "GOOGLE_PLAY", true, false, true},
                      MoreGameCase{"GooglePlayBannerShows", "GOOGLE_PLAY", true, true, false},
                      MoreGameCase{"GooglePlayNoEntries", "GOOGLE_PLAY", false, false, false},
                      MoreGameCase{"OtherChannelBannerShows", "HUAWEI", true, true, true},
                      MoreGameCase{"OtherChannelNoEntries", "HUAWEI", false, false, false}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace interstitial_test
