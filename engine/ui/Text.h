#pragma once
// Text laid out in the rect with the font's fixed advances: lines break at explicit line breaks and, when
// wrapping, between words (inside a word that is wider than the rect). Each visible character becomes one
// quad of its advance by the font size; there is no glyph atlas, so texture coordinates are zero.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Font.h"
#include "engine/lua/BindFwd.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

class Text : public MaskableGraphic, public ILayoutElement {
public:
    static void Bind(engine::lua::ClassBuilder<Text>& c);
    struct Line {
        std::string text;
        float width = 0;
    };

    const std::string& text() const { return m_text; }
    void SetText(const std::string& value);
    // The font set, or a built-in default when none is.
    std::shared_ptr<Font> font() const { return m_font; }
    std::shared_ptr<Font> fontForLayout() const;
    void SetFont(std::shared_ptr<Font> f);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float v);
    bool supportRichText() const { return m_supportRichText; }
    void SetSupportRichText(bool v);
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    bool alignByGeometry = false;
    HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool v);
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The size used in the current rect: the largest that fits when best fit is on.
    int cachedFontSize() const;
    // The lines as laid out in the current rect (before vertical truncation).
    std::vector<Line> GetLines() const;
    float lineHeight(int size) const;

    // Without wrapping: the widest line. preferredHeight wraps at the current rect width.
    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }

    // The text without <b>, <i>, <color=..>, <size=..> and <material=..> tags (and their closing tags).
    static std::string StripRichText(std::string_view text);
    static std::shared_ptr<Font> defaultFont();

    template <class V>
    void VisitFields(V& v) {
        MaskableGraphic::VisitFields(v);
        v("text", m_text);
        v("font", m_font);
        v("fontSize", m_fontSize);
        v("fontStyle", fontStyle);
        v("lineSpacing", m_lineSpacing);
        v("supportRichText", m_supportRichText);
        v("alignment", m_alignment);
        v("alignByGeometry", alignByGeometry);
        v("horizontalOverflow", m_horizontalOverflow);
        v("verticalOverflow", m_verticalOverflow);
        v("resizeTextForBestFit", m_bestFit);
        v("resizeTextMinSize", resizeTextMinSize);
        v("resizeTextMaxSize", resizeTextMaxSize);
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string DisplayText() const;
    std::vector<Line> Layout(const std::string& text, float width, int size, bool wrap) const;
    bool Fits(const std::string& text, const Rect& r, int size) const;

    std::string m_text;
    std::shared_ptr<Font> m_font;
    int m_fontSize = 14;
    float m_lineSpacing = 1.0f;
    bool m_supportRichText = true;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    bool m_bestFit = false;
};

} // namespace engine
