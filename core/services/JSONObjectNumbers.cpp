/*
 * Converts between text and numbers with std::from_chars and std::to_chars, which ignore the
 * locale. The decimal parsers share a preparation step that trims the text and strips a plus sign,
 * and then require from_chars to stop exactly at the end of what is left. ParseRadix skips that
 * step, so it takes neither surrounding space nor a sign. A text that fails to parse gives an
 * empty optional, not an exception.
 */
#include "core/services/JSONObjectNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/services/CryptUtilsTextEncoding.h"

namespace core::json {
namespace {

// Drops the white space around the text and one leading "+", answering whether a sign "-" remains allowed.
std::string_view PrepareNumber(std::string_view text, bool& ok) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsWhiteSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string_view body = text.substr(begin, end - begin);
    ok = !body.empty();
    // from_chars takes a leading minus but no plus, so the plus is dropped here. A second sign is
    // refused, or "+-5" would read as -5.
    if (ok && body[0] == '+') {
        body.remove_prefix(1);
        ok = !body.empty() && body[0] != '-' && body[0] != '+';
    }
    return body;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
    bool ok = false;
    std::string_view body = PrepareNumber(text, ok);
    if (!ok) return std::nullopt;
    // Names such as "inf" and "nan" are no numbers here.
    for (char c : body)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return std::nullopt;
    F value{};
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // "1.5.2" stops at the second point and is refused for the rest left over.
    if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

bool IsWhiteSpace(char32_t c) {
    return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u16string Trim(std::u16string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1])) --end;
    return std::u16string(text.substr(begin, end - begin));
}

std::string Trim(std::string_view utf8) {
    // Bytes from 0x80 up are parts of longer characters and mean nothing singly, so such text is
    // trimmed as UTF-16. Pure ASCII skips both conversions.
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    if (!ascii) return core::text::Utf16ToUtf8(Trim(core::text::Utf8ToUtf16(utf8)));
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    while (begin < end && IsWhiteSpace(static_cast<unsigned char>(utf8[begin]))) ++begin;
    while (end > begin && IsWhiteSpace(static_cast<unsigned char>(utf8[end - 1]))) --end;
    return std::string(utf8.substr(begin, end - begin));
}

std::optional<std::int32_t> ParseRadix(std::string_view text, int base) {
    if (base == 16 && text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty()) return std::nullopt;
    // Unsigned, so that all 32 bits fit and a minus sign is refused: "80000000" parses as
    // 2147483648, and the cast below makes it -2147483648.
    std::uint32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseDecimalInt(std::string_view text) {
    bool ok = false;
    std::string_view body = PrepareNumber(text, ok);
    if (!ok) return std::nullopt;
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, 10);
    // Overflow is an error, not a wrap: "2147483648" gives none, while "-2147483648" still fits.
    if (ec != std::errc() || ptr != body.data() + body.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }

std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }

std::string FormatDouble(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

} // namespace core::json
