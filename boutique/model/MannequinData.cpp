/*
 * Converts a mannequin's record between its fields and '|'-separated text. GetDataFromPref parses
 * into a copy and takes it over on success; SaveDataTemporarily checks the texts and then rebuilds
 * Pref, which GameDataManager later writes to the preferences. Both directions have to keep the
 * same field order: the movable fields, four mannequin fields, then three more for an outfit.
 */
#include "boutique/model/MannequinData.h"

#include <algorithm>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"

namespace {
constexpr std::size_t UNDRESSED_FIELDS = 11;
constexpr std::size_t DRESSED_FIELDS = 14;
// '|' parts fields, '#' parts records and ',' parts item keys, so an item key holding one of them
// would read back split.
constexpr std::string_view ITEM_KEY_SEPARATORS = "|#,";
} // namespace

void MannequinData::GetDataFromPref(std::string_view text) {
    const RecordText::Fields fields = RecordText::SplitFields(text);
    RecordText::CheckFieldCount(fields, {UNDRESSED_FIELDS, DRESSED_FIELDS}, "MannequinData", text);
    // Starting from a copy carries over the values an undressed text lacks, and a throw midway
    // leaves this record as it was.
    MannequinData parsed(*this);
    parsed.ReadMannequinFields(fields, text);
    *this = std::move(parsed);
}

void MannequinData::ReadMannequinFields(const RecordText::Fields& fields, std::string_view text) {
    ReadMovableFields(fields, text);
    RemainedSuitCount = RecordText::ReadInt(fields, 7, text);
    RemainedCoinCount = RecordText::ReadInt(fields, 8, text);
    LeftGuestReachPos = RecordText::ReadVector(fields, 9, text);
    RightGuestReachPos = RecordText::ReadVector(fields, 10, text);
    // Cleared before the early return, so an undressed text also takes off an outfit the record
    // held.
    DecoConfigKeyDic.Clear();
    if (fields.size() < DRESSED_FIELDS) return; // undressed: the outfit picture and score stay as they were
    std::string_view keys = fields[11];
    DecoConfigKeyDic.Reserve(static_cast<std::size_t>(std::count(keys.begin(), keys.end(), ',')) + 1);
    for (std::size_t start = 0; start <= keys.size();) {
        // Without a further comma the key runs to the end: "P002:Clothes:005" gives 16, start
        // becomes 17 and the loop ends.
        const std::size_t comma = std::min(keys.find(',', start), keys.size());
        const std::string_view key = keys.substr(start, comma - start);
        start = comma + 1;
        if (key.empty()) continue;
        // The type is the key's second ':' field.
        GameDataManager::EItemType type = GameDataManager::EItemType::None;
        // For "P002:Clothes:005", rest is "Clothes:005" and the name "Clothes". A key without ':'
        // or with an unknown name goes under None, so two such keys replace one another.
        if (std::size_t first = key.find(':'); first != std::string_view::npos) {
            std::string_view rest = key.substr(first + 1);
            type = GameDataManager::GetEItemTypeByString(rest.substr(0, rest.find(':')));
        }
        // One item per type: a second item of a type replaces the first in its place.
        if (const std::string* earlier = DecoConfigKeyDic.Get(type))
            engine::Log::Warning("MannequinData: the outfit lists two items of one type, '" + *earlier + "' and '" +
                                 std::string(key) + "'; the later one is kept");
        // Follows the warning, which still reads the earlier key through a pointer into the
        // dictionary.
        DecoConfigKeyDic.Set(type, std::string(key));
    }
    SnapshotPath = fields[12];
    Magnificence = RecordText::ReadInt(fields, 13, text);
}

void MannequinData::SaveDataTemporarily() {
    // Runs from the back, so an erase does not shift the entries still to visit.
    for (std::size_t i = DecoConfigKeyDic.Count(); i-- > 0;)
        if (DecoConfigKeyDic.At(i).value.empty()) DecoConfigKeyDic.EraseAt(i);
    // All checks come before Pref is cleared, so a failed one leaves the last text in place.
    if (!DecorationFieldsWritable("MannequinData")) return;
    for (const auto& entry : DecoConfigKeyDic)
        if (!RecordText::IsWritable(entry.value, ITEM_KEY_SEPARATORS, "MannequinData", "DecoConfigKeyDic")) return;
    if (!DecoConfigKeyDic.Empty() && !RecordText::IsWritable(SnapshotPath, SEPARATORS, "MannequinData", "SnapshotPath"))
        return;
    std::string& text = Pref; // rebuilt in place: every field is writable
    text.clear();
    AppendMovableFields(text);
    text += '|';
    RecordText::AppendInt(text, RemainedSuitCount);
    text += '|';
    RecordText::AppendInt(text, RemainedCoinCount);
    text += '|';
    RecordText::AppendVector(text, LeftGuestReachPos);
    text += '|';
    RecordText::AppendVector(text, RightGuestReachPos);
    // The outfit decides between 11 and 14 fields; an undressed record's path and magnificence are
    // not written.
    if (!DecoConfigKeyDic.Empty()) {
        text += '|';
        AppendOutfit(text, DecoConfigKeyDic);
        text += '|';
        text += SnapshotPath;
        text += '|';
        RecordText::AppendInt(text, Magnificence);
    }
}

std::string MannequinData::ConvertDicToPref(const Outfit& outfit) {
    std::string text;
    AppendOutfit(text, outfit);
    return text;
}

void MannequinData::AppendOutfit(std::string& out, const Outfit& outfit) {
    bool first = true;
    for (const auto& entry : outfit) {
        // SaveDataTemporarily has dropped empty keys already, but an outfit given to
        // ConvertDicToPref may still hold some.
        if (entry.value.empty()) continue;
        if (!first) out += ',';
        first = false;
        out += entry.value;
    }
}

void MannequinData::Bind(engine::lua::ClassBuilder<MannequinData>& c) {
    c.Base<MovableDecorationData>();
    c.Constructor<>();
    c.Field("RemainedSuitCount", &MannequinData::RemainedSuitCount);
    c.Field("RemainedCoinCount", &MannequinData::RemainedCoinCount);
    c.Field("LeftGuestReachPos", &MannequinData::LeftGuestReachPos);
    c.Field("RightGuestReachPos", &MannequinData::RightGuestReachPos);
    c.Field("DecoConfigKeyDic", &MannequinData::DecoConfigKeyDic);
    c.Field("SnapshotPath", &MannequinData::SnapshotPath);
    c.Field("Magnificence", &MannequinData::Magnificence);
}
