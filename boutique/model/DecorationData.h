#pragma once
// The saved record of a ground or wall decoration, and the base of the movable and mannequin records. A record
// is one line of text ("StarLevel|ConfigKey"); the kind tables of the game model key it by the text it was last
// saved under (OldPref), while Pref follows the fields each time they are rebuilt. Records are shared objects:
// the model, the scene objects and the scripts hold the same one.
#include <string>
#include <string_view>

#include "boutique/model/RecordText.h"
#include "engine/lua/BindFwd.h"

class DecorationData {
public:
    static void Bind(engine::lua::ClassBuilder<DecorationData>& c);

    DecorationData() = default;
    DecorationData(const DecorationData&) = default;
    DecorationData& operator=(const DecorationData&) = default;
    virtual ~DecorationData() = default;

    std::string Pref;
    std::string OldPref;
    int StarLevel = 0;
    std::string ConfigKey;

    // Fills the fields from a text. A text that does not read throws RecordParseError and leaves the record as
    // it was: only a whole parse is assigned.
    virtual void GetDataFromPref(std::string_view text);
    // Rebuilds Pref from the fields. A text field holding a separator would not read back: the error is logged,
    // naming the field, and Pref keeps its previous text.
    virtual void SaveDataTemporarily();

protected:
    static constexpr std::string_view SEPARATORS = "|#";

    void ReadDecorationFields(const RecordText::Fields& fields, std::string_view text);
    // False (logged) when a text field holds a separator.
    bool DecorationFieldsWritable(const char* record) const;
    void AppendDecorationFields(std::string& out) const;
};
