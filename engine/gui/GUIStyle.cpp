/*
 * Measures text by arithmetic on font size and character count. CalcSize and CalcHeight strip
 * known rich-text tags through VisibleText, split the rest at newlines and add the padding last. A
 * positive fixed width or height replaces the measured one, padding included.
 */
#include "engine/gui/GUIStyle.h"

#include <algorithm>
#include <cmath>

#include "engine/serial/Utf8Text.h"

namespace engine {

// Font size 14 gives 18.2, rounded to 18.
float GUIStyle::LineHeight(int fontSize) { return std::round(fontSize * 1.3f); }

int GUIStyle::CharCount(std::string_view text) {
    return static_cast<int>(utf8::CharacterCount(text));
}

std::string GUIStyle::VisibleText(std::string_view text) const {
    if (!richText) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '<' that starts no known tag, or that has no '>' after it, is kept as text.
        if (text[i] == '<') {
            std::size_t close = text.find('>', i);
            std::string_view tag = close == std::string_view::npos ? std::string_view() : text.substr(i + 1, close - i - 1);
            bool known = false;
            for (std::string_view t : {"b", "/b", "i", "/i", "/color", "/size", "/material"})
                if (tag == t) known = true;
            for (std::string_view t : {"color=", "size=", "material="})
                if (tag.rfind(t, 0) == 0) known = true;
            if (known) {
                // The loop's ++i then steps past the '>'.
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

Vector2 GUIStyle::CalcSize(std::string_view text, int skinFontSize) const {
    int size = EffectiveFontSize(skinFontSize);
    std::string visible = VisibleText(text);
    // Text without a newline is one line, and a trailing newline adds an empty one.
    int lines = 1;
    int widest = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = visible.find('\n', start);
        std::string_view line = std::string_view(visible).substr(start, end == std::string::npos ? std::string::npos : end - start);
        widest = std::max(widest, CharCount(line));
        if (end == std::string::npos) break;
        ++lines;
        start = end + 1;
    }
    float w = fixedWidth > 0 ? fixedWidth : widest * CharWidth(size) + padding.horizontal();
    float h = fixedHeight > 0 ? fixedHeight : (visible.empty() ? LineHeight(size) : lines * LineHeight(size)) + padding.vertical();
    return Vector2(w, h);
}

float GUIStyle::CalcHeight(std::string_view text, float width, int skinFontSize) const {
    if (fixedHeight > 0) return fixedHeight;
    int size = EffectiveFontSize(skinFontSize);
    float content = width - padding.horizontal();
    if (!wordWrap || content <= 0) return CalcSize(text, skinFontSize).y;
    // Wrapping counts characters, not words. At font size 14 a content width of 96 holds 13
    // characters of 7 pixels, so 30 characters take (30 + 12) / 13 = 3 lines. An empty line still
    // takes one.
    int perLine = std::max(1, static_cast<int>(content / CharWidth(size)));
    std::string visible = VisibleText(text);
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = visible.find('\n', start);
        std::string_view line = std::string_view(visible).substr(start, end == std::string::npos ? std::string::npos : end - start);
        lines += std::max(1, (CharCount(line) + perLine - 1) / perLine);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines * LineHeight(size) + padding.vertical();
}

const GUIStyle& GUIStyle::none() {
    // One shared object, built on first use. BeginLayoutGroup tests its name to skip drawing a
    // box.
    static const GUIStyle style("none");
    return style;
}

} // namespace engine
