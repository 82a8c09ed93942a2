#pragma once
// Number and white-space rules of the JSON reader: "." is the decimal point whatever the locale, integers
// are 32 bits, and a text that does not read completely is no number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core::json {

// White space as the reader trims it: the control characters 9 to 13, space, and the Unicode spaces.
bool IsWhiteSpace(char32_t c);
std::string Trim(std::string_view utf8);
std::u16string Trim(std::u16string_view text);

// Digits of base 8 or 16 (16 also takes a "0x" prefix), no sign; the 32 bits are read as a signed number,
// so "FFFFFFFF" is -1. None for no digits, another character or more than 32 bits.
std::optional<std::int32_t> ParseRadix(std::string_view text, int base);
// Decimal with an optional sign and surrounding white space.
std::optional<std::int32_t> ParseDecimalInt(std::string_view text);
// Decimal with sign, fraction and exponent and surrounding white space; none when out of range.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// The shortest text that reads back to the same double.
std::string FormatDouble(double value);

} // namespace core::json
