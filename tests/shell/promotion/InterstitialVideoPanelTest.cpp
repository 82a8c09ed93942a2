// The video interstitial on the sample's templates with the 15-second media fixture as the cached video:
// the countdown, the skip button, the end card, the stops and failures announced, the sound switch, taps.
#include <string>
#include <vector>

#include "shell/promotion/InterstitialVideoPanel.h"
#include "tests/shell/promotion/PromoteUIManagerTestSupport.h"

namespace interstitial_test {
namespace {

using MoreGame::InterstitialVideoPanel;
using MoreGame::VideoPlayPanel;

// Drives the video interstitial from showing to end card. Open starts the fixture, holds one
// video, shows it and keeps pointers to the screen panel and its video panel; each test then steps
// time or presses buttons. Results are read from which of the two panels is active, from the
// countdown text and from the fixture's stops and fails counters. Open has to run before the other
// helpers, because they follow the pointers it fills in.
class InterstitialVideoPanelTest : public InterstitialFixture {
protected:
    // Gives null when no screen or panel came up, so callers assert on the result before touching
    // either pointer. With bytes left null the 15-second fixture plays; other bytes stand in for
    // the cached file.
    InterstitialVideoPanel* Open(bool skip = true, float skipDelay = 5, const std::string* bytes = nullptr) {
        Start();
        Hold(Video("com.partner.game", skip, skipDelay, bytes));
        EXPECT_TRUE(PromoteUIManager::ShowInterstitial());
        engine::SceneObject* screen = PromoteUIManager::instertitialObject();
        screenPanel = screen ? screen->GetComponent<InterstitialVideoPanel>() : nullptr;
        video = screenPanel ? screenPanel->videoPanel.Get() : nullptr;
        return screenPanel;
    }
    // Both halves are needed: a moment with the two panels active together, or neither, does not
    // count as the end card.
    bool EndCard() const {
        return screenPanel->finalPanel->gameObject()->activeSelf() && !video->gameObject()->activeSelf();
    }
    std::string Countdown() const { return video->timeText->text(); }
    bool SkipShows() const { return video->skipBtn->gameObject()->activeSelf(); }

    InterstitialVideoPanel* screenPanel = nullptr;
    VideoPlayPanel* video = nullptr;
};

TEST_F(InterstitialVideoPanelTest, CountsDownFromThirtyThenTheWholeSecondsLeftThenShowsTheEndCard) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(QueuedReports("\"actionType\":\"show\""), 1u) << "queued when the video is set up";
    EXPECT_EQ(QueuedReports("\"videoName\":\"com.partner.game trailer\""), 1u);
    Frame();
    EXPECT_EQ(Countdown(), "30") << "until the player knows the length";
    EXPECT_FALSE(EndCard());
    std::vector<std::string> shown{Countdown()};
    // The frame limit only ends the loop when the end card never comes; the list comparison below
    // then fails.
    for (int i = 0; i < 17 * 60 && !EndCard(); ++i) {
        Frame();
        // A text stays up for many frames, so only changes are recorded and each value appears
        // once.
        if (Countdown() != shown.back()) shown.push_back(Countdown());
    }
    std::vector<std::string> expected{"30"};
    // The list goes from 30 straight to 14 without a 15: whole seconds are rounded down, so 14.98
    // seconds left already reads 14. That makes 16 entries, the last being 0.
    for (int s = 14; s >= 0; --s) expected.push_back(std::to_string(s));
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(EndCard());
    EXPECT_NEAR(video->duration, 15.0f, 1e-4f);
    EXPECT_EQ(stops, 1) << "the end of the video";
    EXPECT_EQ(fails, 0);
}

struct SkipCase {
    std::string name;
    bool allowed;
    float delay;
};

class InterstitialVideoPanelSkip : public InterstitialVideoPanelTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(InterstitialVideoPanelSkip, SkipShowsOnlyWhenAllowedAfterTheDelay) {
    const SkipCase& c = GetParam();
    ASSERT_NE(Open(c.allowed, c.delay), nullptr);
    // The two steps straddle the delay: for a delay of 3 the checks fall at about 2.75 and 3.25
    // seconds.
    Steps(c.delay - 0.25f);
    EXPECT_FALSE(SkipShows()) << "before the delay";
    Steps(0.5f);
    EXPECT_EQ(SkipShows(), c.allowed);
    EXPECT_FALSE(EndCard());
    // Without permission there is no button to press, so the rest applies to the allowed cases
    // only.
    if (!c.allowed) return;
    EXPECT_EQ(video->skipText->text(), "Skip");
    PressAndRelease(video->skipBtn.Get());
    EXPECT_TRUE(EndCard());
    EXPECT_EQ(stops, 1);
    // Closing the end card announces the stop again and frees the launcher.
    PressAndRelease(screenPanel->finalPanel->closeBtn.Get());
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(PromoteUIManager::instertitialObject(), nullptr);
    EXPECT_EQ(fails, 0);
}

// NotAllowed shares the delay of 3 with the first case, so only the flag can explain the missing
// button. The case's name becomes the test's suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, InterstitialVideoPanelSkip,
                         ::testing::Values(SkipCase{"AllowedAfterThree", true, 3}, SkipCase{"AllowedAfterSeven", true, 7},
                                           SkipCase{"NotAllowed", false, 3}),
                         [](const auto& info) { return info.param.name; });

TEST_F(InterstitialVideoPanelTest, CorruptFileFailsAndTurnsToTheEndCard) {
    const std::string garbage(400, 'x');
    ASSERT_NE(Open(true, 5, &garbage), nullptr);
    ASSERT_TRUE(StepUntil([&] { return fails > 0; }, 2));
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(EndCard());
    EXPECT_TRUE(log.HasError("Video Play Error===>"));
    // A further second shows that the failure and the stop are announced once, not on each later
    // frame.
    Steps(1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(InterstitialVideoPanelTest, PlayerWithoutALengthAfterThirtySecondsTakesTheErrorPath) {
    // Skip is off, so the end card below can only come from the error path.
    ASSERT_NE(Open(false, 5), nullptr);
    video->video->SetEnabled(false); // a player that never reports anything
    // The checks sit on both sides of the 30-second limit, at 29.5 and 30.5.
    Steps(29.5f);
    EXPECT_EQ(Countdown(), "30");
    EXPECT_FALSE(EndCard());
    EXPECT_EQ(fails, 0);
    Steps(1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(EndCard()) << "the end card's close button is the way out";
    EXPECT_TRUE(log.HasError(std::string("Video Play Error===>") + VideoPlayPanel::NO_LENGTH_ERROR));
}

TEST_F(InterstitialVideoPanelTest, SoundSwitchMutesThePlayerAndTwiceLeavesItAudible) {
    ASSERT_NE(Open(), nullptr);
    Steps(0.5f);
    EXPECT_FALSE(video->soundBtnMark->gameObject()->activeSelf());
    PressAndRelease(video->soundBtn.Get());
    EXPECT_TRUE(video->soundBtnMark->gameObject()->activeSelf());
    // The mark and the player's mute flag are checked together after each press, so the picture
    // cannot disagree with the sound.
    EXPECT_TRUE(video->video->GetDirectAudioMute(0));
    PressAndRelease(video->soundBtn.Get());
    EXPECT_FALSE(video->soundBtnMark->gameObject()->activeSelf());
    EXPECT_FALSE(video->video->GetDirectAudioMute(0));
}

TEST_F(InterstitialVideoPanelTest, TapsReportAClickAndOpenTheStoreWhileTheScreenStays) {
    ASSERT_NE(Open(), nullptr);
    Steps(0.5f);
    PressAndRelease(video->video.Get());
    PressAndRelease(video->blockBtn.Get());
    EXPECT_EQ(QueuedReports("\"actionType\":\"click\""), 2u);
    EXPECT_EQ(HostCalls(ZNUtils::ACTION_VOID_OPENURL), (std::vector<std::string>{STORE_LINK, STORE_LINK}));
    EXPECT_FALSE(EndCard());
    EXPECT_EQ(stops, 0);
    // On the end card: play and the background, as often as tapped.
    Steps(5);
    // About 5.5 seconds have passed: beyond the default delay of 5, yet well before the 15-second
    // video ends by itself.
    ASSERT_TRUE(SkipShows());
    PressAndRelease(video->skipBtn.Get());
    ASSERT_TRUE(EndCard());
    auto* card = screenPanel->finalPanel.Get();
    EXPECT_EQ(card->playText->text(), "Play now");
    EXPECT_EQ(card->gameName->text(), "com.partner.game name");
    EXPECT_EQ(card->gameDesc->text(), "com.partner.game is fun");
    PressAndRelease(card->playBtn.Get());
    PressAndRelease(card->bgImage.Get());
    PressAndRelease(card->playBtn.Get());
    // Two taps during the video and three on the card make five; pressing skip adds none.
    EXPECT_EQ(QueuedReports("\"actionType\":\"click\""), 5u);
    EXPECT_EQ(HostCalls(ZNUtils::ACTION_VOID_OPENURL).size(), 5u);
    EXPECT_NE(PromoteUIManager::instertitialObject(), nullptr);
}

} // namespace
} // namespace interstitial_test
