/*
 * Loads the shop's decorations from the preferences into one table per kind, keeps the tables in
 * step while the player decorates, and writes them back. InitGameData fills DecorationDataDic
 * through LoadKind, where a '#'-separated piece becomes a record keyed by its own text; mannequins
 * are also shared with MannequinDataList. Placing and deleting change the tables in memory, and
 * SaveDecorationData later joins the records' Pref texts, so a changed record has to rebuild its
 * Pref before that call. Coins and flags bypass the tables: their getters read the preferences and
 * their setters write and save at once.
 */
#include "boutique/model/GameDataManager.h"

#include <algorithm>
#include <array>
#include <limits>

#include "boutique/model/DecorationData.h"
#include "boutique/model/IMovableDecoration.h"
#include "boutique/model/MannequinData.h"
#include "boutique/model/MovableDecorationData.h"
#include "boutique/model/RecordParseError.h"
#include "core/config/SettingReader.h"
#include "engine/runtime/Log.h"
#include "engine/storage/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {

using EItemType = GameDataManager::EItemType;
using EDecorationType = GameDataManager::EDecorationType;

// Indexed by the EItemType value, so the order has to follow the enumeration: slot 2 is "Clothes"
// because EItemType::Clothes is 2. The same spellings occur inside saved item keys such as
// "P002:Clothes:005".
constexpr std::array<const char*, 13> ITEM_TYPE_NAMES = {"None",     "Dress",    "Clothes",  "Pants",   "Coat",
                                                         "Shoes",    "Hair",     "Headwear", "Handwear", "Necklace",
                                                         "Earring",  "Makeup",   "Overflow"};
// Indexed by the EDecorationType value. The names also end the preference keys built by
// DecorationKey, so a changed spelling makes LoadKind look under a new key and take the kind for
// missing.
constexpr std::array<const char*, 6> DECORATION_TYPE_NAMES = {"None",   "Mannequin", "MovableDecoration",
                                                              "Ground", "Wall",      "Overflow"};
constexpr std::array<EDecorationType, 4> SAVED_KINDS = {EDecorationType::Mannequin, EDecorationType::MovableDecoration,
                                                        EDecorationType::Ground, EDecorationType::Wall};

// A missing key is one that answers this default.
constexpr const char* MISSING = "Tavro";

// Two records joined by '#', with 14 fields each, so both mannequins start dressed. Their tails
// give 10 suits, 0 coins and magnificence 153, which earns 1 coin per sale under the default
// separatrixes. The two differ in the third field alone.
const char* FIRST_RUN_MANNEQUINS =
    "1|P001:Mannequin:001|(0,2,0)|(-1.12,4.47,0)|(0.52,-0.43,0)|0.9|-0.9|10|0|(-3.23,4.28,0)|(2.8,4.28,0)|"
    "P002:Clothes:005|TemporaryPath|153#1|P001:Mannequin:001|(-1.8,0.3,0)|(-1.12,4.47,0)|(0.52,-0.43,0)|0.9|-0.9|10|"
    "0|(-3.23,4.28,0)|(2.8,4.28,0)|P002:Clothes:005|TemporaryPath|153";

std::string Key(const char* suffix) { return GameDataManager::GameName() + suffix; }

// Later casts rely on the class made here: LoadKind static-casts mannequin records to
// MannequinData, and SaveDecorationData expects a MovableDecorationData for the first two kinds.
// Ground and wall get the plain base record.
std::shared_ptr<DecorationData> MakeRecord(EDecorationType kind) {
    switch (kind) {
    case EDecorationType::Mannequin:
        return std::make_shared<MannequinData>();
    case EDecorationType::MovableDecoration:
        return std::make_shared<MovableDecorationData>();
    default:
        return std::make_shared<DecorationData>();
    }
}

// Matches by address, so another record with equal text stays in the list. A record that is not
// listed changes nothing; one listed twice loses its first entry.
template <class T>
void EraseFirst(std::vector<std::shared_ptr<T>>& list, const DecorationData* record) {
    auto it = std::find_if(list.begin(), list.end(), [record](const auto& r) { return r.get() == record; });
    if (it != list.end()) list.erase(it);
}

} // namespace

GameDataManager::GameDataManager() = default;
GameDataManager::~GameDataManager() = default;

std::string GameDataManager::GameName() {
    // Without a settings asset the name comes from a default-built SettingAsset, so keys can still
    // be formed.
    SettingAsset* settings = SettingReader::Asset();
    return settings ? settings->GameName : SettingAsset().GameName;
}

const char* GameDataManager::NameOf(EDecorationType type) {
    // A negative value becomes a huge index in this cast, so the single upper-bound test catches
    // both ends and answers "None".
    auto i = static_cast<std::size_t>(type);
    return i < DECORATION_TYPE_NAMES.size() ? DECORATION_TYPE_NAMES[i] : "None";
}

std::string GameDataManager::DecorationKey(EDecorationType kind) {
    return GameName() + "-DecorationData-" + NameOf(kind);
}

const char* GameDataManager::FirstRunText(EDecorationType kind) {
    switch (kind) {
    case EDecorationType::Mannequin:
        return FIRST_RUN_MANNEQUINS;
    case EDecorationType::Ground:
        return "1|P001:Ground:001";
    case EDecorationType::Wall:
        return "1|P001:Wall:001";
    default:
        return "";
    }
}

// ---------------------------------------------------------------- coins and flags

int GameDataManager::Coin() {
    // Reading also refreshes m_coin, which SetCoin measures its difference against; the cache is 0
    // until a read or a write fills it.
    m_coin = PlayerPrefs::GetInt(Key(":Coin"), 0);
    return m_coin;
}

void GameDataManager::SetCoin(int value) {
    // Subtracted in 64 bits because int could overflow: a request of INT_MIN with 1 cached lies
    // one below the range of int, and the clamp brings it back to INT_MIN.
    const long long wide = static_cast<long long>(value) - m_coin;
    const int difference = static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(),
                                                                   std::numeric_limits<int>::max()));
    // A listener that calls Coin() here still gets the old total; one called after the Save gets
    // the new one.
    OnPreCoinValueChange(difference);
    // The stored total stops at 0 while the events carry the requested difference: with 3 cached,
    // a request of -5 reports -8 and stores 0.
    m_coin = std::max(value, 0);
    PlayerPrefs::SetInt(Key(":Coin"), m_coin);
    PlayerPrefs::Save();
    OnAfterCoinValueChange(difference);
}

std::string GameDataManager::SelectedStoryGuestKey() {
    m_selectedStoryGuestKey = PlayerPrefs::GetString(Key(":SelectedStoryGuestKey"), "");
    return m_selectedStoryGuestKey;
}

void GameDataManager::SetSelectedStoryGuestKey(const std::string& value) {
    m_selectedStoryGuestKey = value;
    PlayerPrefs::SetString(Key(":SelectedStoryGuestKey"), value);
    PlayerPrefs::Save();
}

bool GameDataManager::ReadFlag(const char* suffix, bool& cache) {
    // A missing key answers 0 and reads as false, as does a stored number other than 1.
    cache = PlayerPrefs::GetInt(Key(suffix), 0) == 1;
    return cache;
}

void GameDataManager::WriteFlag(const char* suffix, bool value, bool& cache) {
    cache = value;
    PlayerPrefs::SetInt(Key(suffix), value ? 1 : 0);
    PlayerPrefs::Save();
}

bool GameDataManager::IsEnterDressScene() { return ReadFlag(":IsEnterDressScene", m_isEnterDressScene); }
void GameDataManager::SetIsEnterDressScene(bool value) { WriteFlag(":IsEnterDressScene", value, m_isEnterDressScene); }
bool GameDataManager::IsOperatedStoryGuest() { return ReadFlag(":IsOperatedStoryGuest", m_isOperatedStoryGuest); }
void GameDataManager::SetIsOperatedStoryGuest(bool value) {
    WriteFlag(":IsOperatedStoryGuest", value, m_isOperatedStoryGuest);
}
bool GameDataManager::WillGetGift() { return ReadFlag(":WillGetGift", m_willGetGift); }
void GameDataManager::SetWillGetGift(bool value) {
    WriteFlag(":WillGetGift", value, m_willGetGift);
    SetIsOperatedStoryGuest(true);
}

std::shared_ptr<MannequinData> GameDataManager::CurSelectedMannequinData() {
    // Runs on the first read and again after the setter was given null. The fresh record joins
    // neither the tables nor MannequinDataList, so SaveDecorationData does not write it.
    if (!m_curSelectedMannequinData) {
        m_curSelectedMannequinData = std::make_shared<MannequinData>();
        m_curSelectedMannequinData->ConfigKey = "P001:Mannequin:001";
    }
    return m_curSelectedMannequinData;
}

void GameDataManager::SetCurSelectedMannequinData(std::shared_ptr<MannequinData> record) {
    m_curSelectedMannequinData = std::move(record);
}

// ---------------------------------------------------------------- loading

void GameDataManager::InitGameData() {
    if (m_loaded) {
        // Loading again would put new record objects in the tables while the scene still shows the old ones.
        engine::Log::Warning("GameDataManager: the game data is loaded already; InitGameData is ignored");
        return;
    }
    // Set before the kinds are read, so a nested InitGameData call during loading stops at the
    // check above instead of starting a second load.
    m_loaded = true;
    bool wrote = false;
    // The kinds share one flag, so several writes end in a single Save and a load that wrote
    // nothing skips it.
    for (EDecorationType kind : SAVED_KINDS) LoadKind(kind, wrote);
    if (wrote) PlayerPrefs::Save();
}

// Builds the kind's table aside and puts it into DecorationDataDic as the last step. The pieces
// are views into the local text or a first-run literal; the records and the table keys hold their
// own copies, so nothing points into the text afterwards.
void GameDataManager::LoadKind(EDecorationType kind, bool& wrote) {
    const std::string key = DecorationKey(kind);
    std::string text = PlayerPrefs::GetString(key, MISSING);
    if (text == MISSING) {
        text = FirstRunText(kind);
        PlayerPrefs::SetString(key, text);
        wrote = true;
    }
    auto table = std::make_shared<RecordTable>();
    std::vector<std::shared_ptr<MannequinData>> mannequins;
    // Answers whether some piece failed to read; the readable pieces are appended either way.
    auto load = [&](std::string_view source) {
        bool damaged = false;
        for (std::string_view piece : RecordText::Split(source, '#')) {
            std::shared_ptr<DecorationData> record = MakeRecord(kind);
            try {
                record->GetDataFromPref(piece);
            } catch (const RecordParseError& e) {
                engine::Log::Error("GameDataManager: skipping a saved decoration of " + key + " that does not read: " +
                                   e.what());
                damaged = true;
                continue;
            }
            // Pref, OldPref and the table key start out equal. SaveDecorationData compares the key
            // with Pref, so an untouched record is not re-keyed.
            record->Pref = piece;
            record->OldPref = piece;
            // Has to come before the Append below, which moves record away. The list and the table
            // share one object, so a change made through one shows in the other.
            if (kind == EDecorationType::Mannequin)
                mannequins.push_back(std::static_pointer_cast<MannequinData>(record));
            table->Append(std::string(piece), std::move(record));
        }
        return damaged;
    };
    // Empty text is a valid kind without records, not a damaged one: a player who deleted every
    // mannequin does not get the first-run ones back.
    if (!text.empty() && load(text)) {
        // Kept before the next save writes over it, so the player's decorations can still be recovered.
        PlayerPrefs::SetString(key + "-Damaged", text);
        wrote = true;
        // If one piece of three reads, the table keeps that one and the kind's own key stays as it
        // is until the next save. The first-run records step in only when nothing was readable.
        if (table->Empty()) {
            engine::Log::Error("GameDataManager: no saved decoration of " + key + " reads; starting from the first-run ones");
            load(FirstRunText(kind));
            PlayerPrefs::SetString(key, FirstRunText(kind));
        }
    }
    // Done after the reading, so MannequinDataList changes once the whole kind is through. For the
    // other kinds the local list is empty.
    for (auto& m : mannequins) MannequinDataList.push_back(std::move(m));
    DecorationDataDic.Set(kind, std::move(table));
}

// Null covers both an absent kind and one whose pointer is empty. The raw pointer does not own the
// table, so fetch it again after the kind is replaced, as AddMovableDecoration does.
GameDataManager::RecordTable* GameDataManager::TableOf(EDecorationType kind) {
    std::shared_ptr<RecordTable>* table = DecorationDataDic.Get(kind);
    return table && *table ? table->get() : nullptr;
}

// ---------------------------------------------------------------- decorate mode

void GameDataManager::AddMovableDecoration(IMovableDecoration* decoration) {
    // Outside decorate mode, or without an object, nothing is registered. Ground and wall objects
    // drop out below, because no record is fetched for them.
    if (!IsDecorating || !decoration) return;
    const EDecorationType kind = decoration->DecorationType();
    std::shared_ptr<MovableDecorationData> record;
    std::shared_ptr<MannequinData> mannequin;
    // The chained assignment holds one object under two pointer types: record for the table,
    // mannequin for MannequinDataList.
    if (kind == EDecorationType::Mannequin) record = mannequin = decoration->MannequinRecord();
    else if (kind == EDecorationType::MovableDecoration) record = decoration->MovableRecord();
    if (!record) return;
    RecordTable* table = TableOf(kind);
    if (!table) {
        DecorationDataDic.Set(kind, std::make_shared<RecordTable>());
        table = TableOf(kind);
    }
    TemporaryAddMovableDecorationDataList.push_back(record);
    // Keyed by OldPref even if Pref already differs; the next save sees the mismatch and re-keys
    // the entry where it stands.
    table->Append(record->OldPref, record);
    if (mannequin) MannequinDataList.push_back(mannequin);
}

void GameDataManager::RemoveMovableDecoration(IMovableDecoration* decoration) {
    if (!IsDecorating || !decoration) return;
    const EDecorationType kind = decoration->DecorationType();
    std::shared_ptr<MovableDecorationData> record;
    if (kind == EDecorationType::Mannequin) record = decoration->MannequinRecord();
    else if (kind == EDecorationType::MovableDecoration) record = decoration->MovableRecord();
    if (!record) return;
    const bool isMannequin = kind == EDecorationType::Mannequin;
    RecordTable* table = TableOf(kind);
    // Entries are found by the record itself: another record may carry the same text.
    auto position = [&] {
        // Searched anew at each use, because an erase in between changes the positions. A missing
        // table answers NPOS, like a missing record.
        return table ? table->FindIf([&](const auto& r) { return r.get() == record.get(); }) : RecordTable::NPOS;
    };
    auto& added = TemporaryAddMovableDecorationDataList;
    // A record placed since the lists were last cleared is undone first. If it has one table
    // entry, the lookup after this block finds nothing, so it does not reach the removed list. A
    // loaded record skips this block and goes straight to that lookup.
    if (std::find(added.begin(), added.end(), record) != added.end()) {
        EraseFirst(added, record.get());
        if (std::size_t p = position(); p != RecordTable::NPOS) table->EraseAt(p);
        if (isMannequin) EraseFirst(MannequinDataList, record.get());
    }
    if (std::size_t p = position(); p != RecordTable::NPOS) {
        // Load, add and re-key leave the key and OldPref with the same text, so this holds unless
        // one of them was changed elsewhere.
        if (table->At(p).key == record->OldPref) TemporaryRemoveMovableDecorationDataList.push_back(record);
        table->EraseAt(p);
    }
    if (isMannequin) EraseFirst(MannequinDataList, record.get());
}

void GameDataManager::ClearTemporaryData() {
    // Forgets which records were added or removed; the tables keep the changes themselves, so this
    // is not an undo.
    TemporaryAddMovableDecorationDataList.clear();
    TemporaryRemoveMovableDecorationDataList.clear();
}

// ---------------------------------------------------------------- saving

void GameDataManager::SaveDecorationData() {
    // The first two kinds store all their records joined by '#'. Ground and wall store the text of
    // entry 0 alone, and only when it changed. A kind without a table keeps its stored text.
    for (EDecorationType kind : SAVED_KINDS) {
        RecordTable* table = TableOf(kind);
        if (!table) continue;
        const std::string key = DecorationKey(kind);
        if (kind == EDecorationType::Mannequin || kind == EDecorationType::MovableDecoration) {
            for (std::size_t i = 0; i < table->Count(); ++i) {
                DecorationData* record = table->At(i).value.get();
                // A null record fails this cast too. The break ends the re-keying alone; the text
                // below is still built from the whole table.
                if (!dynamic_cast<MovableDecorationData*>(record)) {
                    engine::Log::Error((record ? record->Pref : std::string()) +
                                       " DecorationData 转化为 MovableDecorationData 失败");
                    break;
                }
                if (table->At(i).key != record->Pref) { // re-keyed in its place
                    table->RekeyAt(i, record->Pref);
                    // Key, Pref and OldPref agree again from here on, which
                    // RemoveMovableDecoration relies on when it compares them.
                    record->OldPref = record->Pref;
                }
            }
            std::string text;
            std::size_t size = 0;
            // Counts one character more per record for its '#': three records of 100 characters
            // reserve 303 and use 302.
            for (const auto& entry : *table) size += entry.value ? entry.value->Pref.size() + 1 : 0;
            text.reserve(size);
            bool first = true;
            for (const auto& entry : *table) {
                if (!entry.value) continue;
                if (entry.value->Pref.empty()) {
                    // An empty piece would not read back and would mark the whole kind as damaged.
                    engine::Log::Error("GameDataManager: a " + std::string(NameOf(kind)) +
                                       " record that was never rebuilt (no text) is not written");
                    continue;
                }
                // The '#' goes in front of a written piece other than the first, so a skipped
                // record leaves no empty piece behind.
                if (!first) text += '#';
                first = false;
                text += entry.value->Pref;
            }
            PlayerPrefs::SetString(key, text);
        } else {
            if (table->Empty() || !table->At(0).value) continue;
            DecorationData& record = *table->ValueAt(0);
            if (table->At(0).key != record.Pref) {
                table->RekeyAt(0, record.Pref);
                record.OldPref = record.Pref;
                PlayerPrefs::SetString(key, record.Pref);
            }
        }
    }
    PlayerPrefs::Save();
    ClearTemporaryData();
}

// ---------------------------------------------------------------- rules

int GameDataManager::CalculateGetCoin(const MannequinData& record) const {
    // The first separatrix above the magnificence gives the region. With 400 and 800, 399 falls in
    // region 0 and earns 1, 400 falls in region 1 and earns 2, and 800 is below neither, so region
    // 2 earns 3. This needs ascending separatrixes.
    std::size_t region = MagnificenceSeparatrixes.size();
    for (std::size_t i = 0; i < MagnificenceSeparatrixes.size(); ++i)
        if (record.Magnificence < MagnificenceSeparatrixes[i]) {
            region = i;
            break;
        }
    // Scripts can change both lists, so their lengths may not match; a region without a number
    // earns 0.
    if (region >= EachMagnificenceRegionCanGetCoinNumbers.size()) {
        engine::Log::Error("GameDataManager: no coin number for magnificence region " + std::to_string(region));
        return 0;
    }
    return EachMagnificenceRegionCanGetCoinNumbers[region];
}

GameDataManager::EItemType GameDataManager::CastNumberToEItemType(int n) {
    // Overflow passes as a valid value: 12 gives Overflow, while 13 and -1 give None.
    return n >= 0 && n <= static_cast<int>(EItemType::Overflow) ? static_cast<EItemType>(n) : EItemType::None;
}

GameDataManager::EDecorationType GameDataManager::CastNumberToEDecorationType(int n) {
    return n >= 0 && n <= static_cast<int>(EDecorationType::Overflow) ? static_cast<EDecorationType>(n)
                                                                       : EDecorationType::None;
}

GameDataManager::EItemType GameDataManager::GetEItemTypeByString(std::string_view name) {
    // Starts after None and stops before Overflow, so the text "Overflow" answers None although
    // CastNumberToEItemType accepts its number.
    for (int i = static_cast<int>(EItemType::Dress); i <= static_cast<int>(EItemType::Makeup); ++i)
        if (name == ITEM_TYPE_NAMES[i]) return static_cast<EItemType>(i);
    return EItemType::None;
}

GameDataManager::EDecorationType GameDataManager::GetEDecorationTypeByString(std::string_view name) {
    for (int i = static_cast<int>(EDecorationType::Mannequin); i <= static_cast<int>(EDecorationType::Wall); ++i)
        if (name == DECORATION_TYPE_NAMES[i]) return static_cast<EDecorationType>(i);
    return EDecorationType::None;
}
