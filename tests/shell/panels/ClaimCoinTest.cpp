// The claim-coins panel: the get button's look by readiness and language, the video it starts, what its
// closing reports, the amount and the declining text.
#include <string>
#include <vector>

#include "core/bridge/ZNUtils.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/tween/Tweens.h"
#include "shell/panels/ClaimCoinManager.h"
#include "shell/panels/ClaimCoinScript.h"
#include "shell/panels/VideoButtonLook.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

// Opens the claim panel through its manager and checks what the player sees and what the caller is
// told. Open hands the manager a delegate that appends every reported result to a list, and
// PlayCalls picks the video starts out of the calls the host recorded. A test that taps or plays a
// video first runs 45 frames, since the get button stays hidden until the opening has finished.
// The host's side of a video is played by passing its answer strings to ZNUtils::Native_Callback.
class ClaimCoinTest : public PanelFixture {
protected:
    ClaimCoinScript* Open(int count = 50) {
        // A new texture for each opening; its uneven 64 x 48 size lets a test tell whether the
        // icon took the texture's own size, with width and height in place.
        coin = std::make_shared<Texture2D>(64, 48);
        coin->name = "coin";
        ClaimCoinScript* panel =
            ClaimCoinManager::Show(true, coin, count, [this](int result) { results.push_back(result); }, canvas, nullptr);
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    std::vector<JavaCall> PlayCalls() const {
        std::vector<JavaCall> out;
        // Only calls with action 51 count, the ones that ask the host for a video; their text is
        // the offer's key.
        for (const JavaCall& call : host->CallsTo("android_callaction_void"))
            if (call.action == 51) out.push_back(call);
        return out;
    }
    static std::string IconName(ClaimCoinScript* panel) {
        auto t = panel->videoIcon->texture();
        // A missing texture gives an empty name, so the comparison fails instead of the test
        // crashing.
        return t ? t->name : "";
    }

    std::shared_ptr<Texture2D> coin;
    std::vector<int> results;
};

struct LookCase {
    const char* name;
    bool ready;
    const char* language;
    const char* waiting, *offer1, *offer2;
    const char* icon;
    const char* sprite;
    bool pulsing;
};

class ClaimCoinLook : public ClaimCoinTest, public ::testing::WithParamInterface<LookCase> {};

// The panel is first brought into the opposite readiness and language, so that each expected value
// has to be written by the switch and cannot be left from the opening.
TEST_P(ClaimCoinLook, GetButtonFollowsTheVideosReadinessEveryFrame) {
    const LookCase& c = GetParam();
    ClaimCoinScript* panel = Open();
    Frames(45); // opened: the get button shows
    ASSERT_TRUE(panel->getBtn->gameObject()->activeSelf());
    // Start from the other state, then switch: the look follows within a frame.
    videoReady = !c.ready;
    language = std::string(c.language) == "chinese" ? "english" : "chinese";
    Frames(2);
    videoReady = c.ready;
    language = c.language;
    Frames(1);

    // All three texts are compared in both states: the ones that do not belong to the state must
    // be emptied, or the old wording would show through the new.
    EXPECT_EQ(panel->btnText->text(), c.waiting);
    EXPECT_EQ(panel->btnText1->text(), c.offer1);
    EXPECT_EQ(panel->btnText2->text(), c.offer2);
    if (c.ready) {
        EXPECT_EQ(panel->btnText1->color(), VideoButtonLook::OFFER_COLOUR);
        EXPECT_EQ(panel->btnText2->color(), VideoButtonLook::OFFER_COLOUR);
    } else {
        EXPECT_EQ(panel->btnText->color(), VideoButtonLook::WAITING_COLOUR);
    }
    EXPECT_EQ(IconName(panel), c.icon);
    ASSERT_NE(panel->getBtn->sprite(), nullptr);
    EXPECT_EQ(panel->getBtn->sprite()->name, c.sprite);
    ASSERT_NE(panel->getBtnAnim, nullptr);
    // A waiting button has an animation that is not playing but still active, which is the paused
    // state.
    EXPECT_EQ(panel->getBtnAnim->IsPlaying(), c.pulsing);
    EXPECT_TRUE(panel->getBtnAnim->IsActive()); // paused and resumed, never rebuilt
}

INSTANTIATE_TEST_SUITE_P(
    ReadinessAndLanguage, ClaimCoinLook,
    ::testing::Values(
        LookCase{"WaitingEnglish", false, "english", "Connecting...", "", "", "ads_s", "f03", false},
        LookCase{"WaitingChinese", false, "chinese", "连接中...", "", "", "ads_s_cn", "f03", false},
        LookCase{"ReadyEnglish", true, "english", "", "Watch a video", "to get them free", "ads", "f04", true},
        LookCase{"ReadyChinese", true, "chinese", "", "观看视频", "免费领取", "ads_cn", "f04", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The checks fall at frames 1, 26 and 41, so the button must appear somewhere between 26 and 41
// frames after the opening began.
TEST_F(ClaimCoinTest, GetButtonIsHiddenUntilTheOpeningHasFinished) {
    ClaimCoinScript* panel = Open();
    Frames(1);
    EXPECT_FALSE(panel->getBtn->gameObject()->activeSelf());
    Frames(25);
    EXPECT_FALSE(panel->getBtn->gameObject()->activeSelf());
    Frames(15);
    EXPECT_TRUE(panel->getBtn->gameObject()->activeSelf());
}

TEST_F(ClaimCoinTest, GetTapRaisesItsDelegateBeforeTheVideoIsAskedFor) {
    ClaimCoinScript* panel = Open();
    Frames(45);
    std::vector<std::size_t> playCallsSeenByDelegate;
    // The delegate notes how many video starts the host has seen so far. A list holding a single 0
    // proves both that it ran once and that it ran before the host was asked.
    panel->OnStartPlayGetFreeRewardVideo.Add([&] { playCallsSeenByDelegate.push_back(PlayCalls().size()); });

    Tap(panel->getBtn.Get()); // no video ready: nothing
    EXPECT_TRUE(playCallsSeenByDelegate.empty());
    EXPECT_TRUE(PlayCalls().empty());

    videoReady = true;
    // Without clearing this at the start, the old unlock would count for the new video, and
    // closing it early would still report a reward.
    ZNUtils::SetGetFreeUnlocked(ClaimCoinScript::mClaimCoin, true); // an earlier unlock of the key
    Tap(panel->getBtn.Get());
    EXPECT_EQ(playCallsSeenByDelegate, std::vector<std::size_t>{0});
    ASSERT_EQ(PlayCalls().size(), 1u);
    EXPECT_EQ(PlayCalls()[0].text, "claimCoinKey");
    EXPECT_FALSE(ZNUtils::IsGetFreeUnlocked("claimCoinKey")); // cleared for the new video
}

// One run of host answers to a video: 53 grants the reward and 55 closes the video. Only a close
// reports, with 1 if the panel's own key is unlocked by then and 0 otherwise.
struct CloseCase {
    const char* name;
    const char* key;                  // the key the video was started with
    std::vector<const char*> answers; // the host's answers after it
    std::vector<int> reported;
};

class ClaimCoinVideoClose : public ClaimCoinTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClaimCoinVideoClose, ReportsOneOnlyForItsOwnUnlockedVideo) {
    const CloseCase& c = GetParam();
    Open();
    Frames(45);
    // Started directly instead of by a tap, so that a row can use the key of another offer.
    ZNUtils::PlayGetFreeRewardVideo(c.key, true);
    // The answer is three fields joined by "#$#"; the last one is the code.
    for (const char* code : c.answers) ZNUtils::Native_Callback(std::string("0#$#video#$#") + code);
    EXPECT_EQ(results, c.reported);
}

// In the last row the second 55 reports 1 again although no new 53 came: a close leaves the key
// unlocked, and only the start of a video clears it.
INSTANTIATE_TEST_SUITE_P(
    Answers, ClaimCoinVideoClose,
    ::testing::Values(CloseCase{"RewardThenClose", "claimCoinKey", {"53", "55"}, {1}},
                      CloseCase{"CloseWithoutReward", "claimCoinKey", {"55"}, {0}},
                      CloseCase{"RewardWithoutClose", "claimCoinKey", {"53"}, {}},
                      CloseCase{"AnotherOffersRewardedVideo", "dailyBonusKey", {"53", "55"}, {0}},
                      CloseCase{"TwoVideosInARow", "claimCoinKey", {"53", "55", "55"}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClaimCoinTest, NoReportOnceThePanelIsGone) {
    ClaimCoinScript* panel = Open();
    Frames(45);
    panel->Close();
    Frames(20);
    // A complete rewarded video with the panel's own key, which would report 1 if the panel were
    // still there to hear it.
    ZNUtils::PlayGetFreeRewardVideo("claimCoinKey", true);
    ZNUtils::Native_Callback("0#$#video#$#53");
    ZNUtils::Native_Callback("0#$#video#$#55");
    EXPECT_TRUE(results.empty());
}

TEST_F(ClaimCoinTest, ShowsTheAmountTheHeadlineAndTheCoinAtItsSize) {
    struct Row {
        int count;
        const char* shown;
    };
    // The plus sign is put before the number whatever its sign, so -5 shows as "+-5".
    for (Row row : {Row{50, "+50"}, Row{-5, "+-5"}, Row{0, "+0"}}) {
        ClaimCoinScript* panel = Open(row.count);
        EXPECT_EQ(panel->countText->text(), row.shown);
        EXPECT_EQ(panel->coinText->text(), "Want more coins?");
        EXPECT_EQ(panel->coinIcon->texture(), coin);
        EXPECT_EQ(panel->coinIcon->rectTransform()->sizeDelta(), Vector2(64, 48));
    }
}

TEST_F(ClaimCoinTest, DecliningTextGrowsInAfterTwoSecondsAndCloses) {
    ClaimCoinScript* panel = Open();
    Frames(1);
    EXPECT_EQ(panel->closeTextBtn->text(), "No, thanks");
    auto scale = [&] { return panel->closeTextBtn->transform()->localScale().x; };
    EXPECT_EQ(scale(), 0.0f);
    // 1 + 118 = 119 frames, one short of the 120 that make 2 s at 60 frames a second.
    Frames(118); // just before 2 s
    EXPECT_EQ(scale(), 0.0f);
    Frames(1); // 2 s: it only begins
    EXPECT_NEAR(scale(), 0.0f, 1e-3f);
    Frames(18); // 2.3 s
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);

    // The raw panel pointer may not be used once the object is destroyed; the Ref turns false
    // instead and can still be asked.
    Ref<SceneObject> object(panel->gameObject());
    Tap(panel->closeTextBtn.Get());
    EXPECT_TRUE(panel->isClosing());
    EXPECT_EQ(panel->mAudioSource()->clip()->name, "popup"); // the close routine's sound; the tap itself plays none
    Frames(16);
    EXPECT_FALSE(object);
}

} // namespace
