// Number lists from delimited text, the date stamp, and the members scripts reach.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/services/Extensions.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed. Unlike
// std::isspace, the test does not depend on the locale.
bool IsNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Surrounding white space and one leading '+' are allowed, as in hand-written number lists.
std::string_view NumberBody(std::string_view piece) {
    while (!piece.empty() && IsNumberSpace(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && IsNumberSpace(piece.back())) piece.remove_suffix(1);
    // std::from_chars accepts no leading '+', so it is removed here: "+5" becomes "5". "+-5" and
    // "++5" keep theirs and are refused by the parser, as is a lone "+".
    if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-' && piece[1] != '+') piece.remove_prefix(1);
    return piece;
}

// Quotes the piece as it stood in the list, with its white space, so that it can be found in the
// source text.
[[noreturn]] void NotANumber(const char* function, std::string_view piece) {
    throw std::invalid_argument(std::string(function) + ": \"" + std::string(piece) + "\" is not a number");
}

// Reads a double first and narrows it at the end, so that a value too large for a float can be
// told from malformed text. The whole body must be consumed: "1.5x" stops at the x and is refused.
float ParseFloat(std::string_view piece) {
    std::string_view body = NumberBody(piece);
    double value = 0.0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (body.empty() || end != body.data() + body.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        NotANumber("ToFloatArray", piece);
    // Beyond a double: the text is known to be well formed, so the C parser tells overflow (a huge value)
    // from underflow (tiny values just round to zero).
    if (ec == std::errc::result_out_of_range) {
        // std::from_chars leaves value untouched when the number is out of range, so it is read
        // again. "1e-400" comes back as zero or nearly so and is returned, while "1e400" comes
        // back huge and throws. The copy supplies the terminating zero that a view lacks.
        value = std::strtod(std::string(body).c_str(), nullptr);
        if (std::fabs(value) < 1.0) return static_cast<float>(value);
        throw std::out_of_range("ToFloatArray: \"" + std::string(piece) + "\" is too large for a float");
    }
    // Catches numbers that fit a double but not a float, such as "1e39", before the cast, which is
    // undefined for them. A written "inf" is not finite and passes through as infinity.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        throw std::out_of_range("ToFloatArray: \"" + std::string(piece) + "\" is too large for a float");
    return static_cast<float>(value);
}

// Reads a decimal int. "1.5" stops at the point and is refused rather than cut to 1.
int ParseInt(std::string_view piece) {
    std::string_view body = NumberBody(piece);
    int value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Tested before the check for malformed text, so that "99999999999" is reported as out of
    // range and not as no number.
    if (ec == std::errc::result_out_of_range)
        throw std::out_of_range("ToIntArray: \"" + std::string(piece) + "\" is out of the range of an int");
    // An empty piece fails here, so an empty text or a trailing delimiter as in "1,2," raises an
    // error instead of being skipped.
    if (body.empty() || ec != std::errc() || end != body.data() + body.size()) NotANumber("ToIntArray", piece);
    return value;
}

// The first character of a UTF-8 text, as its bytes, so that a multi-byte delimiter is never cut in half.
std::string FirstCharacter(const std::string& text, const char* function) {
    // An empty delimiter would match at every position without moving forward, and Split would
    // never end.
    if (text.empty()) throw std::invalid_argument(std::string(function) + ": the delimiter is empty");
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    // The lead byte gives the length: 0xC0 to 0xDF two bytes, 0xE0 to 0xEF three, 0xF0 to 0xF7
    // four, and one for everything else.
    if (lead >= 0xF0 && lead <= 0xF7) length = 4;
    else if (lead >= 0xE0) length = lead <= 0xEF ? 3 : 1;
    else if (lead >= 0xC0) length = 2;
    // Each following byte must have the form 10xxxxxx. If one is missing or different, the first
    // byte alone becomes the delimiter: E2 82 AC is taken whole, a cut-off E2 82 gives just E2.
    for (std::size_t i = 1; i < length; ++i)
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return text.substr(0, 1);
    return text.substr(0, length);
}

// A character code from a script as UTF-8.
std::string EncodeCharacter(long long code, const char* function) {
    // Codes from 0xD800 to 0xDFFF are halves of UTF-16 pairs and have no UTF-8 form of their own.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        throw std::invalid_argument(std::string(function) + ": " + std::to_string(code) + " is no character");
    std::string out;
    auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four bits go into the lead byte and six into each of the other two: 0x20AC gives E2, 82
        // and AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Every piece between delimiters, empty ones included: "a,,b" gives three, "" gives one.
std::vector<std::string_view> Split(std::string_view text, std::string_view delimiter) {
    // The pieces are views into text, which must outlive them.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        // A delimiter at the very end leaves start equal to the text's size, and the next round
        // adds one empty last piece.
        start = at + delimiter.size();
    }
}

// The first bad piece throws out of the loop, so the caller gets the full list or none.
std::vector<float> FloatsAt(const std::string& text, std::string_view delimiter) {
    std::vector<float> out;
    for (std::string_view piece : Split(text, delimiter)) out.push_back(ParseFloat(piece));
    return out;
}

std::vector<int> IntsAt(const std::string& text, std::string_view delimiter) {
    std::vector<int> out;
    for (std::string_view piece : Split(text, delimiter)) {
        // Logged before parsing, so when a piece is refused the last such line shows which one it
        // was.
        engine::Log::Info("===>" + std::string(piece) + "    with " + std::string(delimiter));
        out.push_back(ParseInt(piece));
    }
    return out;
}

} // namespace

std::vector<float> Extensions::ToFloatArray(const std::string& text, char delimiter) {
    return FloatsAt(text, std::string_view(&delimiter, 1));
}

std::vector<float> Extensions::ToFloatArray(const std::string& text, const std::string& delimiter) {
    // The temporary delimiter lives until FloatsAt returns, and the result holds only numbers, so
    // no view outlasts it.
    return FloatsAt(text, FirstCharacter(delimiter, "ToFloatArray"));
}

std::vector<int> Extensions::ToIntArray(const std::string& text, char delimiter) {
    return IntsAt(text, std::string_view(&delimiter, 1));
}

std::vector<int> Extensions::ToIntArray(const std::string& text, const std::string& delimiter) {
    return IntsAt(text, FirstCharacter(delimiter, "ToIntArray"));
}

// std::tm counts years from 1900 and months from 0: tm_year 124, tm_mon 0, tm_mday 5 and the time
// 9:07:03 give "20240105090703". The year is widened before 1900 is added, so a large tm_year
// cannot overflow.
std::string Extensions::GetTavroDateString(const std::tm& dateTime) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%lld%02d%02d%02d%02d%02d", static_cast<long long>(dateTime.tm_year) + 1900,
                  dateTime.tm_mon + 1, dateTime.tm_mday, dateTime.tm_hour, dateTime.tm_min, dateTime.tm_sec);
    return buffer;
}

std::string Extensions::GetTavroDateString(std::chrono::system_clock::time_point dateTime) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(dateTime);
    std::tm local{};
    // The stamp is in the machine's local time zone. localtime_r fills the caller's own struct, so
    // threads do not share a result buffer.
    if (!localtime_r(&seconds, &local)) throw std::out_of_range("GetTavroDateString: the time is out of range");
    return GetTavroDateString(local);
}

void Extensions::Bind(engine::lua::ClassBuilder<Extensions>& c) {
    using engine::lua::Overload;
    c.Static("ToFloatArray", Overload<std::vector<float>(const std::string&, const std::string&)>(&Extensions::ToFloatArray));
    // Takes the delimiter as a character code: 44 splits at ','. It goes through UTF-8 rather than
    // the char overload because codes from 0x80 up need several bytes.
    c.Static("ToFloatArray", [](const std::string& text, long long delimiter) {
        return FloatsAt(text, EncodeCharacter(delimiter, "ToFloatArray"));
    });
    c.Static("ToIntArray", Overload<std::vector<int>(const std::string&, const std::string&)>(&Extensions::ToIntArray));
    c.Static("ToIntArray", [](const std::string& text, long long delimiter) {
        return IntsAt(text, EncodeCharacter(delimiter, "ToIntArray"));
    });
    c.Static("DeleteDirectory", &Extensions::DeleteDirectory);
    c.Static("MoveDirectory", &Extensions::MoveDirectory);
}
