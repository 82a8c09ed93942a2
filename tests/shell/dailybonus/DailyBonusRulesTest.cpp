// The daily bonus rules on an in-memory preferences store and a set calendar date: when a bonus is due, the
// state of each day, the claim date text, the day names' colours and the voice clips.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/runtime/WallClock.h"
#include "engine/storage/PlayerPrefs.h"
#include "shell/panels/DailyBonusC.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;
using namespace std::chrono;
using TAVRO::MODULE::DailyBonus::C;
using TAVRO::MODULE::DailyBonus::ItemState;

class DailyBonusRules : public PanelFixture {
protected:
    DailyBonusRules() {
        WallClock::Of().SetZone(hours(0), "UTC");
        SetToday(2026, 3, 7);
    }
    static void SetToday(int y, unsigned m, unsigned d) {
        WallClock::Of().Set(time_point_cast<milliseconds>(sys_days{year{y} / month{m} / day{d}} + hours(12)));
    }
    // The state after `got` claims, the last one today or yesterday.
    static void Claimed(int got, bool today) {
        if (got < 0) return;
        PlayerPrefs::SetInt(C::BONUS_KEY, got);
        PlayerPrefs::SetString(C::BONUS_CLAIM_DATE, today ? "2026-3-7" : "2026-3-6");
    }
    // The text table follows the channel's language when it is next read.
    void SetLanguage(const char* value) {
        language = value;
        I18N::Get("NO_THANKS");
    }
    static std::vector<ItemState> States() {
        std::vector<ItemState> out;
        for (int i = 0; i < C::DAY_COUNT; ++i) out.push_back(C::GetItemState(i));
        return out;
    }
};

TEST_F(DailyBonusRules, DateTextHasNoLeadingZeros) {
    SetToday(2027, 1, 5);
    EXPECT_EQ(C::GetDateString(), "2027-1-5");
    SetToday(2026, 11, 15);
    EXPECT_EQ(C::GetDateString(), "2026-11-15");
    C::SaveClaimedDate();
    EXPECT_EQ(PlayerPrefs::GetString("bonus_claim_date"), "2026-11-15");
}

TEST_F(DailyBonusRules, MissingPreferencesReadAsTheirDefaults) {
    EXPECT_EQ(C::GotDayInx(), -1);
    EXPECT_EQ(C::GetClaimedDateString(), "");
}

struct DueCase {
    int got;
    bool today;
    std::optional<std::vector<int>> coins; // none: a null array
    bool due;
};

TEST_F(DailyBonusRules, IsShouldClaimedOverDayDateAndCoins) {
    const std::vector<std::optional<std::vector<int>>> coinLists{std::nullopt, std::vector<int>{},
                                                                 std::vector<int>{5, 10, 20}};
    for (int got : {-1, 0, 3, 4}) {
        for (bool today : {false, true}) {
            for (const auto& coins : coinLists) {
                PlayerPrefs::DeleteAll();
                Claimed(got, today);
                // A claim today never leaves anything due; otherwise a day remains below index 4, and past
                // day 5 only a non-empty coin list opens the box.
                const bool hasCoins = coins && !coins->empty();
                const bool want = !(today && got >= 0) && (got < 4 || hasCoins);
                EXPECT_EQ(C::IsShouldClaimed(coins ? &*coins : nullptr), want)
                    << "bonus_key " << got << (today ? " today" : " earlier") << " coins "
                    << (coins ? std::to_string(coins->size()) : std::string("null"));
            }
        }
    }
}

TEST_F(DailyBonusRules, DayStatesOnFirstRunAfterDayThreeTodayAndTheNextDay) {
    using S = ItemState;
    EXPECT_EQ(States(), (std::vector<S>{S::PreGot, S::Normal, S::Normal, S::Normal, S::Normal}));

    C::SetItemGot();
    C::SetItemGot();
    C::SetItemGot(); // day 3 claimed today
    EXPECT_EQ(C::GotDayInx(), 2);
    EXPECT_EQ(States(), (std::vector<S>{S::Got, S::Got, S::Got, S::Normal, S::Normal}));
    EXPECT_FALSE(C::IsShouldClaimed(nullptr));

    SetToday(2026, 3, 8);
    EXPECT_EQ(States(), (std::vector<S>{S::Got, S::Got, S::Got, S::PreGot, S::Normal}));
    // Days missed in between do not restart the series.
    SetToday(2026, 3, 20);
    EXPECT_EQ(C::GetItemState(3), S::PreGot);
}

TEST_F(DailyBonusRules, TwoClaimsInOneDayAdvanceTheKeyByTwo) {
    Claimed(1, false);
    C::SetItemGot();
    C::SetItemGot();
    EXPECT_EQ(PlayerPrefs::GetInt("bonus_key", -1), 3);
    EXPECT_EQ(PlayerPrefs::GetString("bonus_claim_date"), "2026-3-7");
}

TEST_F(DailyBonusRules, NamesAndColoursOfTheDays) {
    EXPECT_EQ(C::GetNameOfDayColor(0), C::YellowText);
    EXPECT_EQ(C::GetNameOfDayColor(1), C::PinkText);
    Claimed(3, false);
    EXPECT_EQ(C::GetNameOfDayColor(4), C::PinkText); // the highlight stops below the last day
    EXPECT_EQ(C::GetNameOfDayColor(3), C::PinkText);
    EXPECT_EQ(C::PinkText, Color(120 / 255.0f, 36 / 255.0f, 73 / 255.0f, 1));

    EXPECT_EQ(C::GetNameOfDay(1), "Day 2");
    EXPECT_EQ(C::GetNameOfDay(5), "");
    EXPECT_EQ(C::GetText(C::LOG_IN_EVERYDAY), "Please log in every day to get bonus! ");
    EXPECT_EQ(C::PanelTitle(), "Daily Bonus");
    SetLanguage("chinese");
    EXPECT_EQ(C::GetNameOfDay(4), "第五天");
    EXPECT_EQ(C::BtnThanksText(), "不，谢谢");
    EXPECT_EQ(C::GetText("NO_SUCH_KEY"), "");
}

TEST_F(DailyBonusRules, SoundNameIsAUniformPickOfTheKeysClipsInTheLanguagesFolder) {
    Random::InitState(7);
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) seen.insert(C::GetSoundName(C::AUDIO_CHEERS_BOX));
    EXPECT_EQ(seen, (std::set<std::string>{"English/Tavvy_010", "English/Tavvy_011", "English/Tavvy_012"}));

    // The same seed picks the same clips.
    Random::InitState(7);
    const std::string first = C::GetSoundName(C::AUDIO_CHEERS_GIFT);
    Random::InitState(7);
    EXPECT_EQ(C::GetSoundName(C::AUDIO_CHEERS_GIFT), first);

    SetLanguage("chinese");
    EXPECT_EQ(C::GetSoundName(C::AUDIO_COME_TOMORROW), "Chinese/Tavvy_001");
    EXPECT_EQ(C::GetSoundName("AUDIO_NONE"), "");
}

} // namespace
