/*
 * Reads HTML colour text into a Color and writes a Color as hex digits, with Color32 as the step
 * between in both directions. Parsing is decided by the first character: a leading '#' commits to
 * the hex parser, and other text is looked up in the name table. The caller's colour is assigned
 * after a complete match, never during parsing.
 */
#include "engine/math/ColorUtility.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "engine/math/Color32.h"

namespace engine {

namespace {

// The name must be lower case, since the comparison folds just the input text.
struct NamedColor {
    std::string_view name;
    Color32 color;
};

// The size has to equal the number of entries: a larger one would leave entries with an empty
// name, which empty text would then match. "green" is the half-intensity (0, 128, 0) and "lime"
// the full one, unlike Color::green.
constexpr std::array<NamedColor, 22> NAMED_COLORS = {{
    {"red", {255, 0, 0, 255}},        {"cyan", {0, 255, 255, 255}},     {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},   {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},   {"lime", {0, 255, 0, 255}},       {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},  {"silver", {192, 192, 192, 255}}, {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},        {"orange", {255, 165, 0, 255}},   {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},     {"green", {0, 128, 0, 255}},      {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},       {"teal", {0, 128, 128, 255}},     {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
}};

// Returns 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds a alone, for ASCII letters and without the locale, so b has to be lower case already. The
// size check keeps b[i] in range.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

bool ParseHex(std::string_view digits, Color32& out) {
    // Keeps the loop within the eight values and rejects a lone "#", which arrives here as no
    // digits.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) return false;
    std::array<int, 8> values{};
    for (size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return false;
    }
    // Alpha starts opaque for the forms that carry no alpha digits.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    if (digits.size() <= 4) {
        // One digit a channel stands for the digit twice: "F" is 0xFF.
        for (size_t i = 0; i < digits.size(); ++i) channels[i] = static_cast<std::uint8_t>(values[i] * 17);
    } else {
        // Two digits form one byte: "80" is 8 * 16 + 0 = 128.
        for (size_t i = 0; i < digits.size() / 2; ++i)
            channels[i] = static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
    }
    out = Color32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

std::string Hex(const Color& color, bool withAlpha) {
    // HDR range is lost here, as the conversion clamps: a channel of 2.0 is written as FF.
    Color32 c(color);
    // Room for eight digits and the terminator.
    char buffer[9];
    if (withAlpha)
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    else
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", c.r, c.g, c.b);
    return buffer;
}

} // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    Color32 parsed;
    if (!text.empty() && text[0] == '#') {
        if (!ParseHex(text.substr(1), parsed)) return false;
        // The implicit conversion to Color divides each byte by 255.
        color = parsed;
        return true;
    }
    for (const auto& named : NAMED_COLORS) {
        if (EqualsIgnoringCase(text, named.name)) {
            color = named.color;
            return true;
        }
    }
    return false;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& color) { return Hex(color, false); }

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) { return Hex(color, true); }

} // namespace engine
