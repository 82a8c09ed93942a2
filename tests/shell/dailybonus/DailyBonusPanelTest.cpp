// The daily bonus panel on the sample templates, with the host answering whether a reward video is ready
// (52) and the bridge told of a reward (53) and of the video's closing (55): the day phase from its first
// claim to day 5, the extra day of a rewarded video, the box phase and its pictures and coins, and what the
// factory answers when no bonus is due.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/bridge/ZNUtils.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/WallClock.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/SortingLayer.h"
#include "shell/panels/DailyBonusC.h"
#include "shell/panels/DailyBonusMainScript.h"
#include "shell/panels/DailyBonusManager.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;
using namespace std::chrono;
using TAVRO::MODULE::DailyBonus::C;
using TAVRO::MODULE::DailyBonus::ClaimFrom;
using TAVRO::MODULE::DailyBonus::DailyBonusMainScript;
using TAVRO::MODULE::DailyBonus::DailyBonusManager;
using TAVRO::MODULE::DailyBonus::ItemState;

using Claim = std::pair<int, int>;
// The claim callback passes its origin as a plain int, so the enumeration is cast once here for
// the expected pairs.
constexpr int DAY = static_cast<int>(ClaimFrom::Day);
constexpr int DAY_MORE = static_cast<int>(ClaimFrom::DayMore);
constexpr int BOX = static_cast<int>(ClaimFrom::Box);
constexpr int BOX_MORE = static_cast<int>(ClaimFrom::BoxMore);

// One report of a closed video. For a day video kind is 1 and index is the day claimed last; for a
// box video kind is 3 and index is the box already open. A video of a foreign key is reported with
// kind 3 as well. The defaulted comparison lets whole lists be checked at once.
struct Played {
    int kind, index;
    bool unlocked;
    bool operator==(const Played&) const = default;
};

// Opens panels through the factory and records what their callbacks report, so the tests compare
// lists and counters instead of looking inside the panel. The recorded order matters in places,
// such as the gift being handed over before the close.
class DailyBonusPanel : public PanelFixture {
protected:
    DailyBonusPanel() {
        WallClock::Of().SetZone(hours(0), "UTC");
        // The date is fixed in a fixed zone, so "2026-3-6" is yesterday and "2026-3-7" today on
        // whatever machine runs the tests.
        WallClock::Of().Set(time_point_cast<milliseconds>(sys_days{year{2026} / 3 / 7} + hours(12)));
        SortingLayer::Add("Panel");
        // Five pictures for five days, named day1 to day5; tests recognise them by pointer.
        for (int i = 0; i < 5; ++i) {
            auto t = std::make_shared<Texture2D>(40 + 10 * i, 30);
            t->name = "day" + std::to_string(i + 1);
            icons.push_back(t);
        }
        // One picture twice as wide as high and one twice as high as wide, so a fit is limited by
        // the width in one case and by the height in the other. The list's size before the push
        // gives the names box0 and box1.
        for (auto [w, h] : {std::pair{96, 48}, std::pair{48, 96}}) {
            auto t = std::make_shared<Texture2D>(w, h);
            t->name = "box" + std::to_string(boxIcons.size());
            boxIcons.push_back(t);
        }
    }
    // The last claim yesterday.
    static void ClaimedYesterday(int got) {
        // `got` is the zero-based index of the last claimed day: 1 makes day 3 due, 3 makes day 5
        // due, and 4 leads to the box phase. Call it before Open, because the factory decides from
        // these preferences whether to build a panel.
        PlayerPrefs::SetInt(C::BONUS_KEY, got);
        PlayerPrefs::SetString(C::BONUS_CLAIM_DATE, "2026-3-6");
    }
    // Opens the landscape panel and returns null when the factory finds no bonus due. The panel
    // deletes itself on closing, so after that a test may use `ref` but not the returned pointer.
    DailyBonusMainScript* Open(std::optional<std::vector<int>> coins = std::nullopt,
                               std::vector<std::shared_ptr<Texture>> boxes = {}) {
        DailyBonusMainScript* panel = DailyBonusManager::Show(
            icons, std::move(boxes), std::move(coins), "Panel", [this](RectTransform* root) { charRoot = root; },
            [this](int index, int from) { claims.emplace_back(index, from); }, true, [this] { ++closed; }, nullptr);
        if (!panel) return nullptr;
        // This reference turns false once the panel is destroyed, which is how the tests see that
        // it is gone.
        ref = Ref<DailyBonusMainScript>(panel);
        // Adding the listener after Show is early enough, since the panel opens some frames later.
        panel->OnPanelOpen.Add([this] { ++opened; });
        panel->OnVideoPlayedCallback.Add([this](int k, int i, bool u) { played.push_back({k, i, u}); });
        panel->OnStartPlayGetFreeRewardVideo.Add([this](int from) { videoStarts.push_back(from); });
        panel->DoGiftToLoot.Add([this](Graphic* gift) {
            // The gift arrives as a general Graphic; a type other than RawImage, or null, is
            // recorded as no texture. Holding the texture by shared pointer keeps it valid for
            // checks after the panel is gone.
            auto* picture = dynamic_cast<RawImage*>(gift);
            lootTexture = picture ? picture->texture() : nullptr;
            // The close callback has not counted yet if the gift is handed over in the right
            // order.
            lootBeforeClose = closed == 0;
        });
        return panel;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // The host's answers for a video of the key: rewarded or not, then closed.
    void VideoCloses(const std::string& key, bool rewarded) {
        // The two messages below do not contain the key, so the bridge has to be told first which
        // video is playing.
        ZNUtils::PlayGetFreeRewardVideo(key, true);
        // The reward comes before the closing, since the closing is when the panel acts on whether
        // a reward was earned.
        if (rewarded) ZNUtils::Native_Callback("0#$#video#$#53");
        ZNUtils::Native_Callback("0#$#video#$#55");
    }
    std::vector<std::string> PlayedKeys() const {
        std::vector<std::string> out;
        // Calls with action 51 carry the video's key as their text; other void calls are skipped.
        for (const JavaCall& call : host->CallsTo("android_callaction_void"))
            if (call.action == 51) out.push_back(call.text);
        return out;
    }
    // Goes through `ref`, so it may be called only while the panel lives.
    bool MaskOn() const { return ref->panelMask->gameObject()->activeSelf(); }
    // Unlike an object's own switch, this also counts inactive parents, so a part on a hidden page
    // is not shown. Null gives false.
    static bool Shown(Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Shown(SceneObject* o) { return o && o->activeInHierarchy(); }

    std::vector<std::shared_ptr<Texture>> icons;
    std::vector<std::shared_ptr<Texture>> boxIcons;
    Ref<DailyBonusMainScript> ref;
    RectTransform* charRoot = nullptr;
    std::vector<Claim> claims;
    std::vector<Played> played;
    std::vector<int> videoStarts;
    std::shared_ptr<Texture> lootTexture;
    bool lootBeforeClose = false;
    int opened = 0;
    int closed = 0;
};

TEST_F(DailyBonusPanel, FirstClaimEverFliesDayOneAndOffersTheVideo) {
    // No claim is stored, so day 1 is due.
    DailyBonusMainScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(charRoot, panel->charRoot.Get());
    EXPECT_EQ(panel->gameObject()->GetComponent<Canvas>()->sortingLayerName(), "Panel");
    Frames(1);
    EXPECT_TRUE(MaskOn());
    // Five quarter seconds make 1.25 s, which leaves time for the panel to settle and open.
    Seconds(2.0f); // five days, a quarter second apart
    ASSERT_EQ(opened, 1);
    EXPECT_FALSE(MaskOn());
    ASSERT_TRUE(panel->theDay);
    EXPECT_EQ(panel->theDay.Get(), panel->days[0].Get());
    EXPECT_EQ(panel->days[0]->mState, ItemState::PreGot);
    EXPECT_EQ(panel->days[1]->mState, ItemState::Normal);
    EXPECT_EQ(panel->days[0]->nameOfDay->color(), C::YellowText);
    EXPECT_EQ(panel->days[1]->nameOfDay->text(), "Day 2");
    EXPECT_EQ(panel->days[0]->item->texture(), icons[0]);
    EXPECT_TRUE(panel->fingerHint->isShowFinger);
    // The day page's own canvas and the claimable day's effect take the panel's sorting layer.
    EXPECT_EQ(panel->dayPanel->transform()->GetChild(0)->gameObject()->GetComponent<Canvas>()->sortingLayerName(),
              "Panel");
    EXPECT_EQ(panel->days[0]->giftDay->LayerName(), "Panel");
    EXPECT_EQ(panel->days[0]->giftDay->LayerValue(), 50);

    Tap(panel->days[0].Get());
    EXPECT_EQ(claims, (std::vector<Claim>{{0, DAY}}));
    // The claim is stored at the tap, before the picture has flown, so the bonus counts as taken
    // even if the animation is cut short.
    EXPECT_EQ(C::GotDayInx(), 0);
    EXPECT_EQ(panel->days[0]->mState, ItemState::Got);
    EXPECT_TRUE(Shown(panel->giftPanel.Get()));
    EXPECT_TRUE(MaskOn());
    EXPECT_FALSE(panel->fingerHint->isShowFinger);

    // Times after the tap, here and below: 1.1 s the offer is up, 2.6 s the thanks text is still
    // clear, 3.8 s it is opaque, 4.4 s the close button has grown and the mask is off. Other tests
    // wait 4.5 s to be past this sequence.
    Seconds(1.1f); // the flight and the gift root's light
    RawImage* picture = panel->days[0]->item.Get();
    EXPECT_EQ(picture->transform()->parent(), panel->giftRoot.Get());
    EXPECT_EQ(picture->rectTransform()->anchoredPosition(), Vector2(0, 35));
    EXPECT_TRUE(Shown(panel->getMoreBtn.Get()));
    EXPECT_FLOAT_EQ(panel->thanksBtn->color().a, 0.0f);
    EXPECT_FLOAT_EQ(panel->closeBtn->transform()->localScale().x, 0.0f);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(panel->thanksBtn->color().a, 0.0f); // the thanks text waits 2 s
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(panel->thanksBtn->color().a, 1.0f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(panel->closeBtn->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(MaskOn());
    EXPECT_EQ(closed, 0);
}

TEST_F(DailyBonusPanel, DayFiveClosesAtOnceAndHandsItsPictureToTheCaller) {
    ClaimedYesterday(3);
    // The event is static and may have other handlers, so the panel's own is measured as a
    // difference.
    const std::size_t handlers = ZNUtils::OnGetFreeRewardVideoClose().Count();
    DailyBonusMainScript* panel = Open();
    ASSERT_NE(panel, nullptr);
    Seconds(2.0f);
    EXPECT_EQ(ZNUtils::OnGetFreeRewardVideoClose().Count(), handlers + 1); // subscribed once open
    Tap(panel->days[4].Get());
    EXPECT_EQ(claims, (std::vector<Claim>{{4, DAY}}));
    Seconds(1.1f);
    // After the last day there is no further day to offer, so the panel shows neither the video
    // button nor the close button and closes by itself.
    EXPECT_FALSE(Shown(panel->getMoreBtn.Get()));
    EXPECT_FALSE(Shown(panel->closeBtn.Get()));
    EXPECT_TRUE(Shown(panel->successParticle.Get()));
    EXPECT_EQ(panel->successParticle->LayerName(), "Panel");
    EXPECT_EQ(panel->successParticle->LayerValue(), 200);
    Seconds(3.0f);
    EXPECT_EQ(lootTexture, icons[4]);
    EXPECT_TRUE(lootBeforeClose);
    EXPECT_EQ(closed, 1);
    // The close callback comes first; the object's removal is seen one frame later.
    Frames(1);
    EXPECT_FALSE(ref); // the panel object is gone, and with it its video handler
    EXPECT_EQ(ZNUtils::OnGetFreeRewardVideoClose().Count(), handlers);
    // More time must not bring a second close.
    Seconds(5.0f);
    EXPECT_EQ(closed, 1);
}

TEST_F(DailyBonusPanel, RewardedDayVideoOnDayThreeClaimsDayFour) {
    // Index 1 is day 2, so day 3 is the one to claim and day 4 is left for the video.
    ClaimedYesterday(1);
    DailyBonusMainScript* panel = Open();
    Seconds(2.0f);
    Tap(panel->days[2].Get());
    Seconds(4.5f); // the gift has arrived and the offer is shown
    Tap(panel->getMoreBtn.Get()); // no video ready: only the finger hides
    EXPECT_TRUE(videoStarts.empty());
    EXPECT_FALSE(MaskOn());

    // The host reads this flag when asked about a video, so the same button now starts one.
    videoReady = true;
    Tap(panel->getMoreBtn.Get());
    // The day phase reports its video start as 0; the box phase reports 1.
    EXPECT_EQ(videoStarts, std::vector<int>{0});
    EXPECT_EQ(PlayedKeys(), std::vector<std::string>{"DayGetGift"});
    EXPECT_TRUE(MaskOn());
    VideoCloses("DayGetGift", true);
    EXPECT_EQ(played, (std::vector<Played>{{1, 2, true}}));
    // The reward is already known here, yet day 4 is claimed after the fade, so the list still has
    // one entry.
    EXPECT_EQ(claims, (std::vector<Claim>{{2, DAY}})); // the offer fades out first
    Seconds(0.3f);
    EXPECT_EQ(claims, (std::vector<Claim>{{2, DAY}, {3, DAY_MORE}}));
    EXPECT_EQ(C::GotDayInx(), 3);
    // Day 3's picture went back to its day; day 4's flies.
    EXPECT_EQ(panel->days[2]->item->transform()->parent(), panel->days[2]->itemBg->transform());
    Seconds(4.5f);
    // Day 4 goes through the same flight as a tapped day and ends as the current gift on the gift
    // root.
    EXPECT_EQ(panel->days[3]->item->transform()->parent(), panel->giftRoot.Get());
    EXPECT_EQ(panel->days[3]->mState, ItemState::Got);
    EXPECT_EQ(panel->mTheGift.Get(), panel->days[3]->item.Get());
    EXPECT_FALSE(MaskOn());
    EXPECT_TRUE(ref);
}

TEST_F(DailyBonusPanel, SecondVideoOnDayFourClaimsDayFiveAndCloses) {
    // Day 4 is due, so the one rewarded video reaches day 5 and the panel must end just as it does
    // after a tapped day 5.
    ClaimedYesterday(2);
    DailyBonusMainScript* panel = Open();
    Seconds(2.0f);
    Tap(panel->days[3].Get());
    Seconds(4.5f);
    videoReady = true;
    Tap(panel->getMoreBtn.Get());
    VideoCloses("DayGetGift", true);
    Seconds(1.5f); // day 5 flies; no offer is left
    EXPECT_EQ(claims, (std::vector<Claim>{{3, DAY}, {4, DAY_MORE}}));
    EXPECT_FALSE(Shown(panel->getMoreBtn.Get()));
    Seconds(3.0f);
    EXPECT_EQ(lootTexture, icons[4]);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(C::GotDayInx(), 4);
}

TEST_F(DailyBonusPanel, DaysBeyondAShortIconListShowNoPictureAndStillClaim) {
    // Pictures exist for days 1 and 2 only, while the tapped day 4 has none; the claim and the
    // sequence up to the offer must not depend on a picture.
    icons.resize(2);
    ClaimedYesterday(2);
    DailyBonusMainScript* panel = Open();
    Seconds(2.0f);
    EXPECT_TRUE(Shown(panel->days[1]->item.Get()));
    EXPECT_FALSE(Shown(panel->days[3]->item.Get()));
    EXPECT_FALSE(Shown(panel->days[4]->item.Get()));
    Tap(panel->days[3].Get());
    Seconds(4.5f);
    EXPECT_EQ(claims, (std::vector<Claim>{{3, DAY}}));
    EXPECT_TRUE(Shown(panel->getMoreBtn.Get())); // the offer still comes
    EXPECT_FALSE(MaskOn());
}

TEST_F(DailyBonusPanel, UnrewardedDayVideoLiftsTheMaskAndClaimsNothing) {
    ClaimedYesterday(1);
    DailyBonusMainScript* panel = Open();
    Seconds(2.0f);
    Tap(panel->days[2].Get());
    Seconds(4.5f);
    videoReady = true;
    Tap(panel->getMoreBtn.Get());
    // Closed without a reward: the panel reports it with false, claims nothing and takes input
    // again.
    VideoCloses("DayGetGift", false);
    EXPECT_EQ(played, (std::vector<Played>{{1, 2, false}}));
    EXPECT_EQ(claims, (std::vector<Claim>{{2, DAY}}));
    EXPECT_FALSE(MaskOn());
    Seconds(3.0f);
    EXPECT_EQ(C::GotDayInx(), 2);
    EXPECT_TRUE(ref);
}

TEST_F(DailyBonusPanel, AnotherKeysUnlockedVideoIsReportedAndLeavesThePanelAsItWas) {
    // Day 1 is claimed and the offer is up, so the panel is in a state where its own video would
    // claim day 2.
    DailyBonusMainScript* panel = Open();
    Seconds(2.0f);
    Tap(panel->days[0].Get());
    Seconds(4.5f);
    ASSERT_FALSE(MaskOn());
    // The panel hears the closing of videos it did not start. It passes the report on but must not
    // treat the reward as its own.
    VideoCloses("claimCoinKey", true);
    EXPECT_EQ(played, (std::vector<Played>{{3, 0, true}}));
    EXPECT_EQ(claims, (std::vector<Claim>{{0, DAY}}));
    EXPECT_FALSE(MaskOn());
    // The panel still answers: its own video claims day 2.
    videoReady = true;
    Tap(panel->getMoreBtn.Get());
    VideoCloses("DayGetGift", true);
    Seconds(0.3f);
    EXPECT_EQ(claims, (std::vector<Claim>{{0, DAY}, {1, DAY_MORE}}));
}

// One run of the box phase: what the caller passes in and what is expected from each box opened in
// turn. The length of `boxes` also sets how many boxes the test opens, the first by a tap and the
// others by rewarded videos.
struct BoxCase {
    const char* name;
    int pictures;           // how many of the two box pictures the caller passes
    std::vector<int> coins; // the caller's coin list
    // per box opened: the picture shown (-1: none) and the coin label (empty: none)
    std::vector<std::pair<int, std::string>> boxes;
};

class DailyBonusBox : public DailyBonusPanel, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DailyBonusBox, BoxesCycleThroughThePicturesAndCoins) {
    const BoxCase& c = GetParam();
    // The last day has been claimed, so the panel opens on the box page and hides the day page.
    ClaimedYesterday(4);
    std::vector<std::shared_ptr<Texture>> boxes(boxIcons.begin(), boxIcons.begin() + c.pictures);
    DailyBonusMainScript* panel = Open(c.coins, boxes);
    ASSERT_NE(panel, nullptr);
    Seconds(2.5f);
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(Shown(panel->boxPanel.Get()));
    EXPECT_FALSE(Shown(panel->dayPanel.Get()));
    ASSERT_TRUE(panel->boxAnim->state());
    EXPECT_EQ(panel->boxAnim->state()->GetCurrent(1)->animation()->name(), "aniIdle");

    std::vector<Claim> want;
    videoReady = true;
    for (std::size_t n = 0; n < c.boxes.size(); ++n) {
        // The first box is claimed by tapping it, with origin BOX, and this stores today's date.
        // Later boxes need a rewarded video and come with BOX_MORE.
        if (n == 0) {
            Tap(panel->boxAnim.Get());
            want.emplace_back(0, BOX);
            EXPECT_EQ(C::GetClaimedDateString(), "2026-3-7");
        } else {
            Tap(panel->boxGetMoreBtn.Get());
            VideoCloses("BoxGetGift", true);
            // The claimed index keeps counting, 0, 1, 2, even when the pictures start over.
            want.emplace_back(static_cast<int>(n), BOX_MORE);
            // The report names the box that was open when the video ran, hence one less than the
            // box being claimed now.
            EXPECT_EQ(played.back(), (Played{3, static_cast<int>(n) - 1, true}));
            Seconds(0.3f);
            // After the offer fades, the box has to be back in its idle animation before the next
            // gift appears.
            EXPECT_EQ(panel->boxAnim->state()->GetCurrent(1)->animation()->name(), "aniIdle") << "box " << n;
        }
        EXPECT_EQ(claims, want);
        Seconds(3.5f);
        const auto& [picture, label] = c.boxes[n];
        // A box without a picture must hide the item, not keep the one from the box before.
        if (picture < 0) {
            EXPECT_FALSE(Shown(panel->giftItem.Get())) << "box " << n;
        } else {
            EXPECT_TRUE(Shown(panel->giftItem.Get())) << "box " << n;
            EXPECT_EQ(panel->giftItem->texture(), boxIcons[static_cast<std::size_t>(picture)]) << "box " << n;
        }
        EXPECT_EQ(Shown(panel->boxCoinText.Get()), !label.empty()) << "box " << n;
        if (!label.empty()) {
            EXPECT_EQ(panel->boxCoinText->text(), label) << "box " << n;
        }
        // The opened box ends up below the screen, out of the gift's way.
        EXPECT_EQ(panel->boxAnim->rectTransform()->anchoredPosition().y, -2000.0f);
        EXPECT_FALSE(MaskOn());
    }
    // One video less than boxes, since the first box takes none.
    EXPECT_EQ(videoStarts, std::vector<int>(c.boxes.size() - 1, 1));
}

// With two pictures the third box has index 2 and wraps to picture 0, and its coins follow: "+ 10"
// again. The coin is looked up by the picture's index, not by a cycle of its own: one coin for two
// pictures leaves the second box without a label, and with no pictures the index stays 0, so coins
// 5 and 7 give "+ 5" twice. A coin of 0 shows no label.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DailyBonusBox,
    ::testing::Values(BoxCase{"TwoPicturesTwoCoins", 2, {10, 20}, {{0, "+ 10"}, {1, "+ 20"}, {0, "+ 10"}}},
                      BoxCase{"NoCoinLabelForZero", 1, {0}, {{0, ""}}},
                      BoxCase{"ShortCoinList", 2, {10}, {{0, "+ 10"}, {1, ""}}},
                      BoxCase{"CoinsWithoutPictures", 0, {5, 7}, {{-1, "+ 5"}, {-1, "+ 5"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyBonusPanel, SecondBoxTapClaimsNothing) {
    ClaimedYesterday(4);
    DailyBonusMainScript* panel = Open(std::vector<int>{10}, {boxIcons[0]});
    Seconds(2.5f);
    Tap(panel->boxAnim.Get());
    Frames(10);
    // One tap falls into the opening animation and a later one comes after it has ended; neither
    // may add a claim.
    Tap(panel->boxAnim.Get());
    Seconds(4.0f);
    Tap(panel->boxAnim.Get());
    EXPECT_EQ(claims, (std::vector<Claim>{{0, BOX}}));
}

TEST_F(DailyBonusPanel, ThanksInTheBoxPhaseClosesWithTheBoxGift) {
    ClaimedYesterday(4);
    DailyBonusMainScript* panel = Open(std::vector<int>{10}, {boxIcons[0]});
    Seconds(2.5f);
    Tap(panel->boxAnim.Get());
    Seconds(3.5f);
    Tap(panel->boxThanksBtn.Get());
    Tap(panel->boxThanksBtn.Get()); // its listener went with the first tap
    // Leaves time for the panel to fade, hand over the box picture and remove itself.
    Seconds(4.0f);
    EXPECT_EQ(lootTexture, boxIcons[0]);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref);
}

TEST_F(DailyBonusPanel, PortraitPanelFitsTheGiftIntoItsOwnBoundAndOffsetsTheFinger) {
    ClaimedYesterday(4);
    // Calls the factory directly because Open asks for the landscape panel; the false here selects
    // the portrait one.
    DailyBonusMainScript* panel = DailyBonusManager::Show(icons, {boxIcons[1]}, std::vector<int>{10}, "Panel", nullptr,
                                                          nullptr, false, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name, "DailyBonusPanel_Portrait(Clone)");
    EXPECT_FALSE(panel->isLandscape);
    ref = Ref<DailyBonusMainScript>(panel);
    // Set before the box is opened, so the offer comes up with a video ready and the finger points
    // at its button.
    videoReady = true;
    Seconds(2.5f);
    Tap(panel->boxAnim.Get());
    Seconds(3.5f);
    // 1:2 into 460 x 454: the height fills the box.
    EXPECT_EQ(panel->giftItem->rectTransform()->sizeDelta(), Vector2(227, 454));
    EXPECT_TRUE(panel->fingerHint->isShowFinger);
    // The distance is taken between world positions, where float rounding is expected, hence the
    // small tolerance.
    const Vector3 offset = panel->fingerHint->transform()->position() - panel->boxGetMoreBtn->transform()->position();
    EXPECT_NEAR(offset.x, 1.0f, 1e-4);
    EXPECT_NEAR(offset.y, -0.2f, 1e-4);
}

TEST_F(DailyBonusPanel, GreetingPlaysFromTheSoundsFolderAndDropsClipsAskedForMeanwhile) {
    DailyBonusMainScript* panel = Open();
    Frames(1);
    auto* source = panel->gameObject()->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name, "Tavvy_001");
    EXPECT_TRUE(source->isPlaying());
    // A clip asked for while another plays is dropped, not queued: the source still holds the
    // greeting.
    panel->PlaySound("bling1"); // the greeting still plays
    EXPECT_EQ(source->clip()->name, "Tavvy_001");
    // Half a second later the greeting has ended, so the same request is now accepted.
    Seconds(0.5f);
    panel->PlaySound("bling1");
    EXPECT_EQ(source->clip()->name, "bling1");
    Seconds(0.5f);
    // An unknown name leaves the source with the clip it had.
    panel->PlaySound("no-such-clip");
    EXPECT_EQ(source->clip()->name, "bling1");
}

TEST_F(DailyBonusPanel, VideoButtonFollowsTheVideosReadinessAndKeepsItsFade) {
    DailyBonusMainScript* panel = Open();
    Seconds(2.0f);
    Tap(panel->days[0].Get());
    // This is the offer without a video: a waiting text, the second icon and a still button.
    Seconds(1.1f); // the offer is revealed while no video is ready
    EXPECT_EQ(panel->btnText->text(), "Connecting...");
    EXPECT_EQ(panel->btnText1->text(), "");
    EXPECT_EQ(panel->videoIcon->texture()->name, "ads_s");
    EXPECT_FALSE(panel->getBtnAnim->IsPlaying());
    videoReady = true;
    // One frame is enough: the panel notices the change by itself, without a tap or an event from
    // the test.
    Frames(1);
    EXPECT_EQ(panel->btnText->text(), "");
    EXPECT_EQ(panel->btnText1->text(), "Watch a video");
    EXPECT_EQ(panel->btnText2->text(), "to get them free");
    EXPECT_EQ(panel->videoIcon->texture()->name, "ads");
    EXPECT_TRUE(panel->getBtnAnim->IsPlaying());

    // The close button shakes, then the day phase fades out; a readiness change meanwhile keeps the fade.
    Seconds(3.5f);
    Tap(panel->closeBtn.Get());
    Tap(panel->closeBtn.Get()); // its listener went with the first tap
    // Times after the first tap: at 0.2 s nothing has closed, at 0.45 s the labels are partly
    // faded, at 0.95 s they are clear. The bounds on `fading` catch the middle of the fade.
    Seconds(0.2f);
    EXPECT_EQ(closed, 0);
    Seconds(0.25f);
    const float fading = panel->btnText1->color().a;
    EXPECT_LT(fading, 1.0f);
    EXPECT_GT(fading, 0.0f);
    Seconds(0.5f); // faded out; a readiness change now must not bring the labels back
    videoReady = false;
    Frames(2);
    // The text changes with the readiness while its alpha stays 0, so updating the label must not
    // reset its colour.
    EXPECT_EQ(panel->btnText->text(), "Connecting...");
    EXPECT_FLOAT_EQ(panel->btnText->color().a, 0.0f);
    Seconds(3.0f);
    EXPECT_EQ(closed, 1);
    // Closing by the button hands over the claimed day's picture, as closing after day 5 does.
    EXPECT_EQ(lootTexture, icons[0]);
    EXPECT_FALSE(ref);
}

// A stored claim and coin list for which the factory must refuse. `got` is the last claimed index,
// with -1 for none, and `today` chooses between today's and yesterday's claim date.
struct NotDueCase {
    int got;
    bool today;
    std::optional<std::vector<int>> coins;
};

TEST_F(DailyBonusPanel, FactoryAnswersNoneAndLogsWhenNoBonusIsDue) {
    // Two reasons to refuse are covered. A claim dated today blocks whatever the index and coins
    // are, even index 4 with coins 5 and 10. After day 5, a claim dated yesterday is still refused
    // when the coin list is absent or empty.
    const std::vector<NotDueCase> rows{{-1, true, std::nullopt},          {0, true, std::vector<int>{5}},
                                       {3, true, std::vector<int>{}},     {4, false, std::nullopt},
                                       {4, false, std::vector<int>{}},    {4, true, std::vector<int>{5, 10}}};
    for (const NotDueCase& row : rows) {
        PlayerPrefs::SetInt(C::BONUS_KEY, row.got);
        PlayerPrefs::SetString(C::BONUS_CLAIM_DATE, row.today ? "2026-3-7" : "2026-3-6");
        // The log grows over the rows, so each refusal is checked as exactly one new line.
        const std::size_t before = log.Texts().size();
        EXPECT_EQ(Open(row.coins), nullptr) << "bonus_key " << row.got;
        const auto texts = log.Texts();
        ASSERT_EQ(texts.size(), before + 1);
        EXPECT_EQ(texts.back(), "daily gift NOT ready for claim !");
    }
    // Refusing must leave no half-built panel behind, and the character callback must not have
    // run.
    EXPECT_EQ(SceneObject::FindObjectOfType<DailyBonusMainScript>(), nullptr);
    EXPECT_TRUE(charRoot == nullptr);
}

} // namespace
