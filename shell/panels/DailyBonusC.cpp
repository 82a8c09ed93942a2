/*
 * Decides which daily reward can be claimed and supplies the words, colours, font and clip names
 * that go with it. The claim state is read from PlayerPrefs on each call and is not kept in
 * memory. Claiming a day goes through SetItemGot, claiming a box through SaveClaimedDate, and the
 * state queries then answer from the new values.
 */
#include "shell/panels/DailyBonusC.h"

#include "core/config/I18N.h"
#include "core/services/Extensions.h"
#include "engine/assets/Font.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"
#include "engine/storage/PlayerPrefs.h"

namespace TAVRO::MODULE::DailyBonus {

namespace {

// The title font of one run, with the language it was loaded for.
struct FontCache {
    std::shared_ptr<engine::Font> font;
    bool chinese = false;
};

// The cache is a service of the current runtime. With no runtime this is null, and GetFont loads
// without caching.
FontCache* Cache() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? &rt->Service<FontCache>() : nullptr;
}

} // namespace

bool C::IsChinese() { return I18N::isChinese(); }

int C::GotDayInx() { return engine::PlayerPrefs::GetInt(BONUS_KEY, -1); }

std::string C::GetDateString() {
    const engine::CalendarTime today = engine::WallClock::LocalNow();
    return std::to_string(today.year) + "-" + std::to_string(today.month) + "-" + std::to_string(today.day);
}

std::string C::GetClaimedDateString() { return engine::PlayerPrefs::GetString(BONUS_CLAIM_DATE, ""); }

void C::SaveClaimedDate() { engine::PlayerPrefs::SetString(BONUS_CLAIM_DATE, GetDateString()); }

void C::SetItemGot() {
    SaveClaimedDate();
    engine::PlayerPrefs::SetInt(BONUS_KEY, GotDayInx() + 1);
}

bool C::IsShouldClaimed(const std::vector<int>* coins) {
    if (GetClaimedDateString() == GetDateString()) return false;
    // Index 3 still leaves index 4 to claim, so no coins are needed; from index 4 on, a coin entry
    // is.
    const int got = GotDayInx();
    if (got < LAST_DAY_INDEX) return true;
    return coins && !coins->empty();
}

// With got 1 and no claim today, 0 and 1 are Got, 2 is PreGot, 3 and 4 are Normal. After today's
// claim got is 2, and 3 stays Normal until the date text changes.
ItemState C::GetItemState(int inx) {
    const int got = GotDayInx();
    if (inx <= got) return ItemState::Got;
    if (inx != got + 1) return ItemState::Normal;
    return GetClaimedDateString() != GetDateString() ? ItemState::PreGot : ItemState::Normal;
}

std::string C::GetNameOfDay(int inx) {
    const auto& names = IsChinese() ? NameOfDay_ZH : NameOfDay_EN;
    if (inx < 0 || inx >= static_cast<int>(names.size())) return "";
    return names[static_cast<std::size_t>(inx)];
}

engine::Color C::GetNameOfDayColor(int inx) {
    return inx < LAST_DAY_INDEX && inx == GotDayInx() + 1 ? YellowText : PinkText;
}

std::string C::GetText(const std::string& key) {
    const auto& table = IsChinese() ? TextFields_ZH : TextFields;
    auto it = table.find(key);
    return it == table.end() ? "" : it->second;
}

std::shared_ptr<engine::Font> C::GetFont() {
    const bool chinese = IsChinese();
    FontCache* cache = Cache();
    // A null font is no hit, so a failed load is tried again on the next call.
    if (cache && cache->font && cache->chinese == chinese) return cache->font;
    auto font = engine::Resources::Load<engine::Font>(chinese ? FONT_CHINESE : FONT_OTHER);
    if (cache) {
        cache->font = font;
        cache->chinese = chinese;
    }
    return font;
}

std::string C::GetSoundName(const std::string& key) {
    auto it = AUDIO_NAMES.find(key);
    if (it == AUDIO_NAMES.end()) return "";
    return std::string(IsChinese() ? "Chinese/" : "English/") + Extensions::GetRandom(it->second);
}

} // namespace TAVRO::MODULE::DailyBonus
