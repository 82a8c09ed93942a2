/*
 * Reads numbers and bools from field text by trimming it, dropping one leading plus and passing
 * numbers to std::from_chars, which ignores the locale. The whole trimmed text must be used up, so
 * "12x" and "1 2" are refused. Exceptions quote the text as it arrived, untrimmed.
 */
#include "core/net/StringConvertPackege.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace {

// The result points into the argument, so it must not outlive that string. Text of white space
// alone gives an empty view.
std::string_view Trimmed(const std::string& text) {
    constexpr const char* WHITE = " \t\n\v\f\r";
    std::size_t first = text.find_first_not_of(WHITE);
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(WHITE);
    return std::string_view(text).substr(first, last - first + 1);
}

[[noreturn]] void NotA(const char* kind, const std::string& text) {
    throw std::invalid_argument("\"" + text + "\" is not a valid " + kind);
}

// from_chars takes a minus but no plus; "+-1" must stay invalid.
std::string_view WithoutPlus(std::string_view digits) {
    // "+5" becomes "5", but a lone "+" stays as it is and is refused later as no number.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') digits.remove_prefix(1);
    return digits;
}

template <class T>
T ParseInteger(const std::string& text, const char* kind) {
    std::string_view digits = WithoutPlus(Trimmed(text));
    std::int64_t value = 0;
    auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || end != digits.data() + digits.size()) NotA(kind, text);
    // Every integer type is read as 64 bits and then narrowed: "300" parses, exceeds 255 and does
    // not fit a byte. Digits too long even for 64 bits leave value at 0, so the error code has to
    // be tested as well.
    if (code == std::errc::result_out_of_range || value < std::numeric_limits<T>::min() ||
        value > std::numeric_limits<T>::max())
        throw std::out_of_range("\"" + text + "\" does not fit a " + kind);
    if (code != std::errc()) NotA(kind, text);
    return static_cast<T>(value);
}

template <class T>
T ParseFloating(const std::string& text, const char* kind) {
    // Exponents are accepted, a decimal comma is not. The limit is that of T: "1e39" fits a double
    // but raises std::out_of_range for a float.
    std::string_view digits = WithoutPlus(Trimmed(text));
    T value = 0;
    auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || end != digits.data() + digits.size()) NotA(kind, text);
    if (code == std::errc::result_out_of_range) throw std::out_of_range("\"" + text + "\" does not fit a " + kind);
    if (code != std::errc()) NotA(kind, text);
    return value;
}

} // namespace

std::string StringConvertPackege::To_string(const std::string& text) { return text; }

double StringConvertPackege::To_double(const std::string& text) { return ParseFloating<double>(text, "double"); }

float StringConvertPackege::To_float(const std::string& text) { return ParseFloating<float>(text, "float"); }

// Only the two words count; "1", "0" and "yes" raise std::invalid_argument.
bool StringConvertPackege::To_bool(const std::string& text) {
    std::string word(Trimmed(text));
    // tolower is undefined for negative values, which a plain char may hold for non-ASCII bytes,
    // hence the cast.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (word == "true") return true;
    if (word == "false") return false;
    NotA("bool", text);
}

std::uint8_t StringConvertPackege::To_byte(const std::string& text) { return ParseInteger<std::uint8_t>(text, "byte"); }

std::int64_t StringConvertPackege::To_long(const std::string& text) { return ParseInteger<std::int64_t>(text, "long"); }

std::int32_t StringConvertPackege::To_int(const std::string& text) { return ParseInteger<std::int32_t>(text, "int"); }
