/*
 * Converts a decoration record between its fields and its text. Reading fills a copy before
 * assigning it, and saving checks the fields before rebuilding Pref.
 */
#include "boutique/model/DecorationData.h"

#include "engine/lua/ClassBuilder.h"

void DecorationData::GetDataFromPref(std::string_view text) {
    const RecordText::Fields fields = RecordText::SplitFields(text);
    RecordText::CheckFieldCount(fields, {2}, "DecorationData", text);
    // The copy also carries Pref and OldPref, so reading a text leaves both as they were.
    DecorationData parsed(*this);
    parsed.ReadDecorationFields(fields, text);
    *this = std::move(parsed);
}

void DecorationData::SaveDataTemporarily() {
    // Must come before the clear, or a refused save would lose the previous text.
    if (!DecorationFieldsWritable("DecorationData")) return;
    Pref.clear();
    AppendDecorationFields(Pref);
}

// The caller checks the field count first; "3|oak" gives StarLevel 3 and ConfigKey "oak".
void DecorationData::ReadDecorationFields(const RecordText::Fields& fields, std::string_view text) {
    StarLevel = RecordText::ReadInt(fields, 0, text);
    ConfigKey = fields[1];
}

bool DecorationData::DecorationFieldsWritable(const char* record) const {
    return RecordText::IsWritable(ConfigKey, SEPARATORS, record, "ConfigKey");
}

// Appends without clearing, so the caller empties the string first.
void DecorationData::AppendDecorationFields(std::string& out) const {
    RecordText::AppendInt(out, StarLevel);
    out += '|';
    out += ConfigKey;
}

void DecorationData::Bind(engine::lua::ClassBuilder<DecorationData>& c) {
    c.Constructor<>();
    c.Method("GetDataFromPref", [](DecorationData& d, const std::string& text) { d.GetDataFromPref(text); });
    c.Method("SaveDataTemporarily", [](DecorationData& d) { d.SaveDataTemporarily(); });
    c.Field("Pref", &DecorationData::Pref);
    c.Field("OldPref", &DecorationData::OldPref);
    c.Field("StarLevel", &DecorationData::StarLevel);
    c.Field("ConfigKey", &DecorationData::ConfigKey);
}
