#pragma once
// The pieces of a record text: fields split on '|', vectors as "(x, y, z)" with six decimals, lone floats in
// general format and integers in plain decimal, all with '.' as decimal point whatever the locale. Readers
// throw RecordParseError naming the field and the text.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

class RecordText {
public:
    using Fields = std::vector<std::string_view>;

    static Fields Split(std::string_view text, char separator);

    static void AppendVector(std::string& out, const engine::Vector3& v);
    static void AppendFloat(std::string& out, float value);
    static void AppendInt(std::string& out, int value);

    // Field `index` of `fields`, which came from `text`.
    static int ReadInt(const Fields& fields, std::size_t index, std::string_view text);
    static float ReadFloat(const Fields& fields, std::size_t index, std::string_view text);
    // Trimmed, the first and last character (the parentheses) dropped, then three floats split on ','.
    static engine::Vector3 ReadVector(const Fields& fields, std::size_t index, std::string_view text);

    // Refuses a text that holds fewer or more fields than one of the record's shapes.
    static void CheckFieldCount(const Fields& fields, std::initializer_list<std::size_t> shapes, const char* record,
                                std::string_view text);
    // True when the text holds none of the separators; else logs an error naming the record and field.
    static bool IsWritable(std::string_view value, std::string_view separators, const char* record, const char* field);
};
