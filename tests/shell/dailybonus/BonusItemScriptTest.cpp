// The day item and the finger on the simulated clock: the day states, a tap on a later day, a claimed day's
// entrance, and when the finger shows.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "shell/panels/BonusItemScript.h"
#include "shell/panels/FingerHintScript.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;
using TAVRO::MODULE::SortLayerHelperScript;
using TAVRO::MODULE::DailyBonus::BonusItemScript;
using TAVRO::MODULE::DailyBonus::FingerHintScript;
using TAVRO::MODULE::DailyBonus::ItemState;

// Builds one day by hand, without the panel, and counts its two callbacks. Frames advances the
// simulated clock at 60 frames a second, so the usual Frames(30) is half a second, enough for an
// entrance to settle.
class DayItem : public PanelFixture {
protected:
    template <class T>
    T* Part(SceneObject* parent, const std::string& name) {
        // The child gets its RectTransform before the requested component, and SetParent with
        // false keeps its local placement instead of its world placement.
        SceneObject* o = SceneObject::Create(name);
        o->AddComponent<RectTransform>();
        o->transform()->SetParent(parent->transform(), false);
        return o->AddComponent<T>();
    }
    // A day built as the templates build it; Awake runs when it is activated.
    BonusItemScript* MakeDay() {
        SceneObject* o = SceneObject::Create("Day");
        // Activation would run Awake at once, and Awake hides parts through the references wired
        // below, so the object stays inactive until they are set.
        o->SetActive(false);
        o->AddComponent<RectTransform>();
        o->transform()->SetParent(canvas->transform(), false);
        o->AddComponent<Image>();
        auto* day = o->AddComponent<BonusItemScript>();
        day->blockBg = Ref<Image>(Part<Image>(o, "BlockBg"));
        day->blockBgGlow = Ref<Image>(Part<Image>(o, "BlockBgGlow"));
        day->itemBg = Ref<Image>(Part<Image>(o, "ItemBg"));
        day->itemBg->rectTransform()->SetSizeDelta(Vector2(200, 100));
        day->item = Ref<RawImage>(Part<RawImage>(o, "Item"));
        day->lightBg = Ref<RawImage>(Part<RawImage>(o, "LightBg"));
        day->mask = Ref<Image>(Part<Image>(o, "Mask"));
        day->nameOfDay = Ref<Text>(Part<Text>(o, "Name"));
        day->rightMark = Ref<Image>(Part<Image>(o, "RightMark"));
        day->giftFly = Ref<SortLayerHelperScript>(Part<SortLayerHelperScript>(o, "GiftFly"));
        day->giftDay = Ref<SortLayerHelperScript>(Part<SortLayerHelperScript>(o, "GiftDay"));
        // These are the pictures a day without highlight must show, in place before Awake runs.
        day->blockBg->SetSprite(normalBlock);
        day->itemBg->SetSprite(normalItem);
        o->SetActive(true);
        return day;
    }
    // Starts the entrance and returns; the caller has to run frames before checking the look or
    // tapping. The two lambdas count claims and finished entrances.
    void ShowDay(BonusItemScript* day, ItemState state) {
        auto picture = std::make_shared<Texture2D>(40, 40);
        day->StartRoutine(day->Show("Panel", nullptr, "Day 1", picture, state, highBlock, highItem, Color(1, 0, 0, 1),
                                    nullptr, [this] { ++claims; }, nullptr, [this] { ++finished; }));
    }
    // Looks at the object's own switch and ignores its parents.
    static bool Shown(Component* c) { return c->gameObject()->activeSelf(); }

    // Four empty sprites that differ by address alone, which is enough because the tests compare
    // pointers.
    std::shared_ptr<Sprite> normalBlock = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> normalItem = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> highBlock = std::make_shared<Sprite>();
    std::shared_ptr<Sprite> highItem = std::make_shared<Sprite>();
    int claims = 0;
    int finished = 0;
};

// Parts are hidden in two ways: the day, its picture and its check mark by a zero scale, the
// light, mask and glow by being inactive.
TEST_F(DayItem, AwakeHidesTheStateParts) {
    BonusItemScript* day = MakeDay();
    EXPECT_EQ(day->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_EQ(day->item->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_EQ(day->rightMark->transform()->localScale(), Vector3(0, 0, 0));
    EXPECT_FALSE(Shown(day->lightBg.Get()));
    EXPECT_FALSE(Shown(day->mask.Get()));
    EXPECT_FALSE(Shown(day->blockBgGlow.Get()));
}

// One state with the look it must produce. markScale is the check mark's x scale: 1 when shown, 0
// when hidden.
struct StateCase {
    const char* name;
    ItemState state;
    bool maskShown;
    float markScale;
    bool highlighted;
    bool giftDayShown;
};

class DayItemState : public DayItem, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DayItemState, SetStateSwitchesTheLook) {
    const StateCase& c = GetParam();
    BonusItemScript* day = MakeDay();
    // Each case starts from a settled Normal day, so the differences checked below come from
    // SetState.
    ShowDay(day, ItemState::Normal);
    Frames(30);
    // The effect starts opposite to what Got and PreGot must give: on for Got, which has to hide
    // it, and off for PreGot, which has to show it. Normal starts with it off and must leave it
    // so.
    day->giftDay->gameObject()->SetActive(c.state == ItemState::Got); // a Got day hides a shown effect
    day->SetState(c.state);
    Frames(30);
    EXPECT_EQ(day->mState, c.state);
    EXPECT_EQ(Shown(day->mask.Get()), c.maskShown);
    EXPECT_FLOAT_EQ(day->rightMark->transform()->localScale().x, c.markScale);
    EXPECT_EQ(day->blockBg->sprite(), c.highlighted ? highBlock : normalBlock);
    EXPECT_EQ(day->itemBg->sprite(), c.highlighted ? highItem : normalItem);
    EXPECT_EQ(Shown(day->giftDay.Get()), c.giftDayShown);
    if (c.giftDayShown) {
        EXPECT_EQ(day->giftDay->LayerName(), "Panel");
        EXPECT_EQ(day->giftDay->LayerValue(), 50);
    }
}

INSTANTIATE_TEST_SUITE_P(States, DayItemState,
                         ::testing::Values(StateCase{"Got", ItemState::Got, true, 1.0f, false, false},
                                           StateCase{"PreGot", ItemState::PreGot, false, 0.0f, true, true},
                                           StateCase{"Normal", ItemState::Normal, false, 0.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayItem, SetStateRejectsAValueOutsideTheThree) {
    BonusItemScript* day = MakeDay();
    try {
        // The cast makes a value the enumeration does not name; the error must mention the
        // offending argument.
        day->SetState(static_cast<ItemState>(3));
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("state"), std::string::npos);
    }
    // The value is refused before it is stored, so the earlier state survives.
    EXPECT_EQ(day->mState, ItemState::Normal);
}

TEST_F(DayItem, TapOnALaterDayShakesAndIgnoresTapsUntilTheShakeEnds) {
    BonusItemScript* day = MakeDay();
    ShowDay(day, ItemState::Normal);
    Frames(30);
    // The day's own image receives the taps; switching off its raycastTarget is what shuts them
    // out during the shake.
    auto* own = day->gameObject()->GetComponent<Image>();
    // Other tweens may be running, so the shake is counted against this baseline.
    const int before = Tweens::TotalActiveTweens();
    Tap(day);
    EXPECT_FALSE(own->raycastTarget());
    EXPECT_EQ(Tweens::TotalActiveTweens(), before + 1);
    Frames(6);
    Tap(day); // still shaking: nothing new
    EXPECT_EQ(Tweens::TotalActiveTweens(), before + 1);
    // With the 6 frames above this makes 26, about 0.43 s, so a 0.3 s shake is over.
    Frames(20); // 0.3 s have passed
    EXPECT_TRUE(own->raycastTarget());
    Tap(day);
    // One above the baseline again, not two: the first shake has left the count and the new tap
    // started its own.
    EXPECT_EQ(Tweens::TotalActiveTweens(), before + 1);
    EXPECT_EQ(claims, 0);
}

TEST_F(DayItem, TapOnTheClaimableDayClaimsOnce) {
    BonusItemScript* day = MakeDay();
    ShowDay(day, ItemState::PreGot);
    Frames(30);
    EXPECT_TRUE(Shown(day->lightBg.Get()));
    EXPECT_TRUE(Shown(day->giftDay.Get()));
    Tap(day);
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(Shown(day->lightBg.Get()));
    EXPECT_FALSE(Shown(day->giftDay.Get()));
}

TEST_F(DayItem, ClaimedDaysEntranceEndsWithTheCheckMarkBeforeItsFinish) {
    BonusItemScript* day = MakeDay();
    ShowDay(day, ItemState::Got);
    // Stays at -1 unless the finish callback fires, a value no check mark scale expected here can
    // match.
    float markAtFinish = -1;
    // Single frames, up to one second, so the scale is read in the very frame that reports the
    // finish. A longer step could let a late check mark catch up unnoticed.
    for (int i = 0; i < 60 && !finished; ++i) {
        Frames(1);
        if (finished) markAtFinish = day->rightMark->transform()->localScale().x;
    }
    ASSERT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(markAtFinish, 1.0f);
    EXPECT_TRUE(Shown(day->mask.Get()));
    EXPECT_EQ(day->blockBg->sprite(), normalBlock);
}

class Finger : public PanelFixture {
protected:
    Finger() {
        SceneObject* o = SceneObject::Create("Finger");
        // Inactive until the graphic is wired, for the same reason as the day above: activation
        // starts the script.
        o->SetActive(false);
        o->AddComponent<RectTransform>();
        o->transform()->SetParent(canvas->transform(), false);
        auto* graphic = o->AddComponent<skeleton::SkeletonGraphic>();
        finger = o->AddComponent<FingerHintScript>();
        finger->graphic = Ref<skeleton::SkeletonGraphic>(graphic);
        o->SetActive(true);
        target = SceneObject::Create("Target")->transform();
        target->SetPosition(Vector3(3, 4, 0));
    }
    // Visibility is the graphic's enabled flag; the object itself is not switched off by these
    // checks.
    bool Visible() const { return finger->graphic->enabled(); }
    // Adding a half rounds to the nearest frame, so a float product just under a whole number does
    // not lose one: 4.7 s is 282 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    FingerHintScript* finger = nullptr;
    Transform* target = nullptr;
};

TEST_F(Finger, ShowsAtTheNextCycleAndHidesAtOnce) {
    Frames(2); // the loop runs, nothing to point at
    EXPECT_FALSE(Visible());
    finger->SetFingerClickTarget(target, Vector3(1, 0, 0), nullptr, nullptr);
    // The finger moves as soon as the target is set, to (3, 4, 0) + (1, 0, 0), although it is not
    // visible yet.
    EXPECT_EQ(finger->transform()->position(), Vector3(4, 4, 0));
    Seconds(1.0f);
    EXPECT_FALSE(Visible()); // this cycle began without a target
    Seconds(4.0f);           // the next cycle starts 4.666 s after the first
    // 2 + 60 + 240 frames are about 5.03 s, just past the second cycle's start.
    EXPECT_TRUE(Visible());
    finger->HideFinger();
    EXPECT_FALSE(Visible());
    // Long enough for at least two more cycle starts, neither of which may bring the finger back.
    Seconds(10.0f);
    EXPECT_FALSE(Visible());
}

TEST_F(Finger, FalsePredicateKeepsItHiddenAndTellsTheHintDelegate) {
    std::vector<bool> told;
    bool ready = false;
    // The predicate reads `ready` by reference at each cycle, so the test can change the answer
    // later without setting the target again.
    finger->SetFingerClickTarget(target, Vector3(0, 0, 0), [&](bool v) { told.push_back(v); }, [&] { return ready; });
    Seconds(10.0f); // cycles at 0, 4.666 and 9.333 s
    EXPECT_FALSE(Visible());
    EXPECT_EQ(told, (std::vector<bool>{false, false, false}));
    ready = true;
    // Takes the clock to 14.7 s, past the cycle that starts at about 14.0 s and asks the predicate
    // again.
    Seconds(4.7f);
    EXPECT_TRUE(told.back());
}

} // namespace
