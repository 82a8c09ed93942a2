#pragma once
// The daily bonus rules and tables: five days claimed once per calendar day ("Day 1" to "Day 5"), then one
// gift box per day while the caller offers coins. The state lives in two preferences: the index of the last
// claimed day ("bonus_key", -1 before the first claim) and the local date of the last claim
// ("bonus_claim_date", "{0}-{1}-{2}" without leading zeros). Dates are compared as texts only: a gap of
// several days continues the series where it stopped.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class Font;
}

namespace TAVRO::MODULE::DailyBonus {

enum class ItemState { Got = 0, PreGot = 1, Normal = 2 };
enum class ClaimFrom { Day = 0, DayMore = 1, Box = 2, BoxMore = 3 };

class C {
public:
    static constexpr const char* BONUS_KEY = "bonus_key";
    static constexpr const char* BONUS_CLAIM_DATE = "bonus_claim_date";
    static constexpr int DAY_COUNT = 5;
    static constexpr int LAST_DAY_INDEX = DAY_COUNT - 1;

    static constexpr const char* DAILY_BONUS = "DAILY_BONUS";
    static constexpr const char* NO_THANKS = "NO_THANKS";
    static constexpr const char* ONE_MORE = "ONE_MORE";
    static constexpr const char* LOG_IN_EVERYDAY = "LOG_IN_EVERYDAY";
    static constexpr const char* ONLY_GET_IN_DAILY = "ONLY_GET_IN_DAILY";

    static constexpr const char* AUDIO_COME_TOMORROW = "AUDIO_COME_TOMORROW";
    static constexpr const char* AUDIO_CHEERS_GIFT = "AUDIO_CHEERS_GIFT";
    static constexpr const char* AUDIO_CHEERS_BOX = "AUDIO_CHEERS_BOX";

    static constexpr const char* FONT_CHINESE = "Font/simhei";
    static constexpr const char* FONT_OTHER = "Font/Berlin X-Bold";

    static inline const std::vector<std::string> NameOfDay_EN{"Day 1", "Day 2", "Day 3", "Day 4", "Day 5"};
    static inline const std::vector<std::string> NameOfDay_ZH{"第一天", "第二天", "第三天", "第四天", "第五天"};
    static inline const std::map<std::string, std::string> TextFields{
        {DAILY_BONUS, "Daily Bonus"},
        {NO_THANKS, "No, thanks."},
        {ONE_MORE, "One More"},
        {LOG_IN_EVERYDAY, "Please log in every day to get bonus! "},
        {ONLY_GET_IN_DAILY, "You can only get this in daily bonus!"}};
    static inline const std::map<std::string, std::string> TextFields_ZH{
        {DAILY_BONUS, "每日登录奖励"},
        {NO_THANKS, "不，谢谢"},
        {ONE_MORE, "免费再领一次"},
        {LOG_IN_EVERYDAY, "每天登录游戏，可以获得更丰富的奖励哦！"},
        {ONLY_GET_IN_DAILY, "选只有领取每日登录奖励才能获得它哦！"}};
    static inline const engine::Color PinkText{120 / 255.0f, 36 / 255.0f, 73 / 255.0f, 1.0f};
    static inline const engine::Color YellowText{141 / 255.0f, 81 / 255.0f, 17 / 255.0f, 1.0f};
    static inline const std::map<std::string, std::vector<std::string>> AUDIO_NAMES{
        {AUDIO_COME_TOMORROW, {"Tavvy_001"}},
        {AUDIO_CHEERS_GIFT, {"Tavvy_004", "Tavvy_005"}},
        {AUDIO_CHEERS_BOX, {"Tavvy_010", "Tavvy_011", "Tavvy_012"}}};
    static inline const engine::Vector2 ITEM_BOUND{450, 300};
    static inline const engine::Vector2 ITEM_BOUND_PORTRAIT{460, 454};
    static constexpr float QuarterSecond = 0.25f;

    static bool IsChinese();
    static int GotDayInx();
    // Today's local date, "{0}-{1}-{2}" (year, month, day) without leading zeros.
    static std::string GetDateString();
    static std::string GetClaimedDateString();
    static void SaveClaimedDate();
    // Saves today as the claim date, then moves "bonus_key" on by one.
    static void SetItemGot();
    // Not today's claim yet, and a day remains or (past day 5) the caller offers at least one coin entry.
    static bool IsShouldClaimed(const std::vector<int>* coins);
    static bool IsShouldClaimed(const std::vector<int>& coins) { return IsShouldClaimed(&coins); }
    static ItemState GetItemState(int inx);
    // Empty for an index outside the five days.
    static std::string GetNameOfDay(int inx);
    static engine::Color GetNameOfDayColor(int inx);
    // Empty for an unknown key.
    static std::string GetText(const std::string& key);
    static std::string PanelTitle() { return GetText(DAILY_BONUS); }
    static std::string BtnThanksText() { return GetText(NO_THANKS); }
    // The title font of the current language, cached with the language it was loaded for; none when the
    // built-in resources lack it.
    static std::shared_ptr<engine::Font> GetFont();
    // "Chinese/" or "English/" and one of the key's clips, picked uniformly; empty for an unknown key.
    static std::string GetSoundName(const std::string& key);

};

} // namespace TAVRO::MODULE::DailyBonus
