#pragma once
// The pieces of a record text: fields split on '|', vectors as "(x, y, z)" with six decimals, lone floats in
// general format and integers in plain decimal, all with '.' as decimal point whatever the locale. Readers
// throw RecordParseError naming the field and the text.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

class RecordText {
public:
    // The '|' fields of one record text, without allocating: records have at most 14 fields, and a text with
    // more than MAX is refused by its count alone.
    class Fields {
    public:
        static constexpr std::size_t MAX = 16;
        std::size_t size() const { return m_count; }
        std::string_view operator[](std::size_t i) const { return m_fields[i]; }

    private:
        friend class RecordText;
        std::array<std::string_view, MAX> m_fields{};
        std::size_t m_count = 0;
    };

    static std::vector<std::string_view> Split(std::string_view text, char separator);
    static Fields SplitFields(std::string_view text);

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
