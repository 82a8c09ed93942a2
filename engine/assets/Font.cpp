/*
 * Measures text without glyphs and loads fonts from font files or JSON settings.
 * CalculateTextWidth decodes UTF-8 one code point at a time and adds up GetCharacterAdvance, which
 * tells wide, narrow and control characters apart. Load fills the defaults those measurements use.
 */
#include "engine/assets/Font.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AssetPath.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Ranges of characters that take a full square, such as Hangul syllables at AC00 to D7A3 and many
// emoji from 1F300 on.
bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Decodes one UTF-8 sequence at i; a malformed byte decodes as itself.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // Covers ASCII, a stray continuation byte and a sequence cut off by the end of the text. Each
    // path moves i on by at least one, so the caller's loop ends.
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return b;
    }
    // Keeps the lead byte's payload bits. E4 B8 AD has two extra bytes: E4 & 0F gives 4, then 138,
    // then 4E2D (all hex).
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto n = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh.
        if ((n & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = c << 6 | (n & 0x3F);
    }
    i += extra + 1;
    return c;
}

} // namespace

// At size 16 and ratio 0.5, "A" advances 8 and a wide character 16; control characters below 0x20
// add nothing.
float Font::GetCharacterAdvance(char32_t c, int size) const {
    float s = static_cast<float>(size > 0 ? size : fontSize);
    if (c < 0x20) return 0.0f;
    return IsWide(c) ? s : s * advanceRatio;
}

float Font::GetLineHeight(int size) const { return static_cast<float>(size > 0 ? size : fontSize) * lineSpacing; }

float Font::CalculateTextWidth(std::string_view utf8, int size) const {
    float width = 0.0f;
    for (std::size_t i = 0; i < utf8.size();) width += GetCharacterAdvance(NextCodepoint(utf8, i), size);
    return width;
}

std::shared_ptr<Object> Font::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    auto font = std::make_shared<Font>(name);
    font->fontNames = {name};
    // Any other extension keeps its bytes uninterpreted, and measuring uses the default ratios.
    if (AssetPath::Extension(context.path) != ".fontsettings") {
        font->m_fontData = std::string(bytes);
        return font;
    }
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Font settings " + context.path + " are not a JSON object");
        return nullptr;
    }
    if (auto it = json.find("name"); it != json.end() && it->is_string()) font->name = it->get<std::string>();
    // Here and below, a missing, mistyped or non-positive value leaves the default in place.
    if (auto it = json.find("fontSize"); it != json.end() && it->is_number_integer() && it->get<int>() > 0)
        font->fontSize = it->get<int>();
    if (auto it = json.find("lineSpacing"); it != json.end() && it->is_number() && it->get<float>() > 0)
        font->lineSpacing = it->get<float>();
    if (auto it = json.find("advanceRatio"); it != json.end() && it->is_number() && it->get<float>() > 0)
        font->advanceRatio = it->get<float>();
    // Set again because the settings may have replaced the name.
    font->fontNames = {font->name};
    return font;
}

} // namespace engine
