/*
 * Turns record texts into typed values and back. A reader first splits the text, then has the
 * field count checked, and only then asks for single fields by index, because the field access
 * itself checks no bounds. The split fields are views into the caller's text, so that text must
 * outlive them. Number formatting and parsing are left to NumberText; what does not parse ends in
 * a RecordParseError.
 */
#include "boutique/model/RecordText.h"

#include "boutique/model/RecordParseError.h"
#include "core/services/NumberText.h"
#include "engine/runtime/Log.h"

namespace {

[[noreturn]] void Fail(std::size_t index, std::string_view what, std::string_view field, std::string_view text) {
    throw RecordParseError("field " + std::to_string(index) + " ('" + std::string(field) + "') is not " +
                           std::string(what) + " in '" + std::string(text) + "'");
}

} // namespace

RecordText::Fields RecordText::SplitFields(std::string_view text) {
    Fields fields;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find('|', start);
        std::string_view field = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // Past MAX the fields are counted but not stored, so size() can exceed what may be
        // indexed; CheckFieldCount has to come before any read.
        if (fields.m_count < Fields::MAX) fields.m_fields[fields.m_count] = field;
        ++fields.m_count;
        // The last field is stored before this return, so an empty text gives one empty field and
        // "a|b|" gives three, the last one empty.
        if (at == std::string_view::npos) return fields;
        start = at + 1;
    }
}

std::vector<std::string_view> RecordText::Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void RecordText::AppendVector(std::string& out, const engine::Vector3& v) {
    out += '(';
    NumberText::AppendFixed(out, v.x, 6);
    out += ", ";
    NumberText::AppendFixed(out, v.y, 6);
    out += ", ";
    NumberText::AppendFixed(out, v.z, 6);
    out += ')';
}

void RecordText::AppendFloat(std::string& out, float value) { NumberText::AppendGeneral(out, value); }

void RecordText::AppendInt(std::string& out, int value) { NumberText::AppendInt(out, value); }

int RecordText::ReadInt(const Fields& fields, std::size_t index, std::string_view text) {
    int value = 0;
    if (!NumberText::ParseInt(fields[index], value)) Fail(index, "a whole number", fields[index], text);
    return value;
}

float RecordText::ReadFloat(const Fields& fields, std::size_t index, std::string_view text) {
    float value = 0;
    if (!NumberText::ParseFloat(fields[index], value)) Fail(index, "a number", fields[index], text);
    return value;
}

engine::Vector3 RecordText::ReadVector(const Fields& fields, std::size_t index, std::string_view text) {
    std::string_view field = NumberText::Trim(fields[index]);
    // The size test comes first because front() and back() need a non-empty view.
    if (field.size() < 2 || field.front() != '(' || field.back() != ')') Fail(index, "a vector", fields[index], text);
    std::string_view rest = field.substr(1, field.size() - 2);
    float c[3];
    for (int i = 0; i < 3; ++i) {
        std::size_t comma = rest.find(',');
        // The first two numbers must be followed by a comma and the third must not: "(1, 2)" fails
        // at i = 1, "(1, 2, 3, 4)" at i = 2. The space after a comma stays in the piece handed to
        // ParseFloat.
        if ((comma == std::string_view::npos) != (i == 2) ||
            !NumberText::ParseFloat(rest.substr(0, comma), c[i]))
            Fail(index, "a vector of three numbers", fields[index], text);
        if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
    }
    return engine::Vector3(c[0], c[1], c[2]);
}

void RecordText::CheckFieldCount(const Fields& fields, std::initializer_list<std::size_t> shapes, const char* record,
                                 std::string_view text) {
    for (std::size_t n : shapes)
        if (fields.size() == n) return;
    std::string expected;
    // Shapes {5, 7} are listed as "5 or 7".
    for (std::size_t n : shapes) expected += (expected.empty() ? "" : " or ") + std::to_string(n);
    throw RecordParseError(std::string(record) + " text has " + std::to_string(fields.size()) + " fields, not " +
                           expected + ": '" + std::string(text) + "'");
}

bool RecordText::IsWritable(std::string_view value, std::string_view separators, const char* record,
                            const char* field) {
    bool clean = true;
    // A separator inside a value would shift every later field on reading, so one occurrence is
    // enough to refuse the value.
    for (char s : separators) clean = clean && value.find(s) == std::string_view::npos;
    if (clean) return true;
    std::string listed;
    for (char c : separators) listed += (listed.empty() ? "'" : " or '") + std::string(1, c) + "'";
    engine::Log::Error(std::string(record) + "." + field + " '" + std::string(value) + "' holds " + listed +
                       ", which the saved text could not read back; the record keeps its previous text");
    return false;
}
