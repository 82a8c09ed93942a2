/*
 * Reads and writes the seven-field text of a freely placed decoration. Loading and saving mirror
 * each other: the base class handles fields 0 and 1, then fields 2 to 6 follow in one fixed order
 * that both sides must share.
 */
#include "boutique/model/MovableDecorationData.h"

#include "engine/lua/ClassBuilder.h"

void MovableDecorationData::GetDataFromPref(std::string_view text) {
    const RecordText::Fields fields = RecordText::SplitFields(text);
    RecordText::CheckFieldCount(fields, {7}, "MovableDecorationData", text);
    // Parsing fills a copy, so a reader that throws halfway leaves this record as it was.
    MovableDecorationData parsed(*this);
    parsed.ReadMovableFields(fields, text);
    *this = std::move(parsed);
}

void MovableDecorationData::SaveDataTemporarily() {
    if (!DecorationFieldsWritable("MovableDecorationData")) return;
    // Cleared only after the check above has passed, so a refused save keeps the previous text.
    Pref.clear();
    AppendMovableFields(Pref);
}

void MovableDecorationData::ReadMovableFields(const RecordText::Fields& fields, std::string_view text) {
    ReadDecorationFields(fields, text);
    LocalPosition = RecordText::ReadVector(fields, 2, text);
    SpriteLeft = RecordText::ReadVector(fields, 3, text);
    SpriteRight = RecordText::ReadVector(fields, 4, text);
    IndicationTop = RecordText::ReadFloat(fields, 5, text);
    IndicationBottom = RecordText::ReadFloat(fields, 6, text);
}

void MovableDecorationData::AppendMovableFields(std::string& out) const {
    AppendDecorationFields(out);
    // The base part ends without a '|', so each further field puts one in front of itself: 2 + 3 +
    // 2 fields give the seven that GetDataFromPref demands.
    for (const engine::Vector3* v : {&LocalPosition, &SpriteLeft, &SpriteRight}) {
        out += '|';
        RecordText::AppendVector(out, *v);
    }
    out += '|';
    RecordText::AppendFloat(out, IndicationTop);
    out += '|';
    RecordText::AppendFloat(out, IndicationBottom);
}

void MovableDecorationData::Bind(engine::lua::ClassBuilder<MovableDecorationData>& c) {
    c.Base<DecorationData>();
    c.Constructor<>();
    c.Field("LocalPosition", &MovableDecorationData::LocalPosition);
    c.Field("SpriteLeft", &MovableDecorationData::SpriteLeft);
    c.Field("SpriteRight", &MovableDecorationData::SpriteRight);
    c.Field("IndicationTop", &MovableDecorationData::IndicationTop);
    c.Field("IndicationBottom", &MovableDecorationData::IndicationBottom);
}
