#pragma once
// How an immediate-mode control looks and measures: padding, margin, alignment, font size, colours.
//
// Text is measured with fixed metrics, not a font: a character is half the font size wide and a line
// 1.3 font sizes high (rounded), so layouts are the same on every machine.
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"
// The same anchors as UI text; the header holds only enumerations, so nothing of the UI library is linked.
#include "engine/ui/TextAnchor.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr Rect Remove(const Rect& r) const {
        return Rect(r.x + left, r.y + top, r.width - horizontal(), r.height - vertical());
    }
    constexpr Rect Add(const Rect& r) const {
        return Rect(r.x - left, r.y - top, r.width + horizontal(), r.height + vertical());
    }
};

// The look of one state of a control (normal, hovered, pressed, on).
struct GUIStyleState {
    std::shared_ptr<Object> background; // a texture, held for whoever draws the commands
    Color textColor = Color::white;
};

class GUIStyle {
public:
    static constexpr int DEFAULT_FONT_SIZE = 14;

    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    std::string name;
    GUIStyleState normal, hover, active, onNormal;
    RectOffset padding;
    RectOffset margin;
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0; // 0: the skin's
    bool wordWrap = false;
    bool richText = true;
    float fixedWidth = 0; // 0: measured
    float fixedHeight = 0;
    bool stretchWidth = true;
    bool stretchHeight = false;

    // The size of the text with padding, wrapped at `width` (content plus padding) when wordWrap is set
    // and width is positive.
    Vector2 CalcSize(std::string_view text, int skinFontSize = DEFAULT_FONT_SIZE) const;
    float CalcHeight(std::string_view text, float width, int skinFontSize = DEFAULT_FONT_SIZE) const;

    int EffectiveFontSize(int skinFontSize) const { return fontSize > 0 ? fontSize : skinFontSize; }
    static float CharWidth(int fontSize) { return fontSize * 0.5f; }
    static float LineHeight(int fontSize);
    // The text as shown: rich-text tags removed when richText is set.
    std::string VisibleText(std::string_view text) const;
    // Code points, counting UTF-8 sequences as one character.
    static int CharCount(std::string_view text);

    // No padding, no margin, nothing drawn: the style of plain layout groups.
    static const GUIStyle& none();
};

} // namespace engine
