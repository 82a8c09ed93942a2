/*
 * Breaks a string into lines and builds one quad per visible character. The setters ignore
 * unchanged values and otherwise mark what must be rebuilt. DisplayText removes tags, Layout
 * splits and wraps the result, and the preferred sizes, the best-fit search and OnPopulateMesh all
 * measure through that same Layout, so they agree on where lines break. Decode supplies the
 * characters both when measuring and when drawing.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Font.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// One UTF-8 character: its code point and its bytes. Invalid bytes count as one character each.
struct Glyph {
    char32_t code;
    // A view into the decoded string, which must outlive the glyph.
    std::string_view bytes;
};

std::vector<Glyph> Decode(std::string_view s) {
    std::vector<Glyph> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length: 110 means two bytes, 1110 three and
        // 11110 four. Anything else, a stray continuation byte included, counts as one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string is taken as a single byte, which keeps the
        // reads below within bounds.
        if (i + len > s.size()) len = 1;
        char32_t code = c;
        if (len > 1) {
            // The mask keeps the payload bits of the first byte. For the bytes C3 A9 the length is
            // 2, C3 & 1F is 3, and 3 shifted by six with 29 added gives E9, the letter é.
            code = c & (0xFF >> (len + 1));
            for (size_t k = 1; k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                // A byte that doesn't continue the sequence makes the first byte a character of
                // its own; decoding then resumes at the very next byte, so no valid character is
                // swallowed.
                if ((cc >> 6) != 2) {
                    len = 1;
                    code = c;
                    break;
                }
                code = (code << 6) | (cc & 0x3F);
            }
        }
        out.push_back({code, s.substr(i, len)});
        i += len;
    }
    return out;
}

// Expects `at` on a '<' and writes `end`, the position after the '>', only when it answers true.
// Only the name is checked, not the value or whether the tag is ever closed.
bool IsTag(std::string_view s, size_t at, size_t& end) {
    static const char* names[] = {"b", "i", "color", "size", "material", "quad"};
    size_t close = s.find('>', at);
    if (close == std::string_view::npos) return false;
    std::string_view body = s.substr(at + 1, close - at - 1);
    if (!body.empty() && body[0] == '/') body.remove_prefix(1);
    // A character that isn't found yields npos, the largest value, so min picks the one that
    // exists: "color=red" gives "color". For "< b>" the space is at 0, the name is empty and the
    // text stays as it is.
    std::string_view name = body.substr(0, std::min(body.find('='), body.find(' ')));
    for (const char* n : names)
        if (name == n) {
            end = close + 1;
            return true;
        }
    return false;
}

} // namespace

std::shared_ptr<Font> Text::defaultFont() {
    static std::shared_ptr<Font> font = std::make_shared<Font>("Default", Font::DEFAULT_SIZE);
    return font;
}

std::shared_ptr<Font> Text::fontForLayout() const { return m_font ? m_font : defaultFont(); }

void Text::SetText(const std::string& value) {
    if (value == m_text) return;
    m_text = value;
    SetVerticesDirty();
    SetLayoutDirty();
}
void Text::SetFont(std::shared_ptr<Font> f) {
    if (f == m_font) return;
    // Null is allowed and stays stored as null; fontForLayout puts the default font in its place
    // at each use.
    m_font = std::move(f);
    SetAllDirty();
}
void Text::SetFontSize(int size) {
    if (size == m_fontSize) return;
    // Negative sizes become 0, and without best fit a size of 0 draws nothing.
    m_fontSize = std::max(0, size);
    SetVerticesDirty();
    SetLayoutDirty();
}
void Text::SetLineSpacing(float v) {
    if (v == m_lineSpacing) return;
    m_lineSpacing = v;
    SetVerticesDirty();
    SetLayoutDirty();
}
void Text::SetSupportRichText(bool v) {
    if (v == m_supportRichText) return;
    m_supportRichText = v;
    SetVerticesDirty();
    SetLayoutDirty();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == m_alignment) return;
    m_alignment = a;
    // Alignment only moves finished lines, so neither line breaks nor preferred sizes change and
    // the layout isn't marked.
    SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == m_horizontalOverflow) return;
    m_horizontalOverflow = m;
    SetVerticesDirty();
    SetLayoutDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == m_verticalOverflow) return;
    m_verticalOverflow = m;
    SetVerticesDirty();
    SetLayoutDirty();
}
void Text::SetResizeTextForBestFit(bool v) {
    if (v == m_bestFit) return;
    m_bestFit = v;
    SetVerticesDirty();
    SetLayoutDirty();
}

std::string Text::StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t end = 0;
        if (text[i] == '<' && IsTag(text, i, end)) {
            i = end;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::string Text::DisplayText() const { return m_supportRichText ? StripRichText(m_text) : m_text; }

float Text::lineHeight(int size) const { return fontForLayout()->GetLineHeight(size) * m_lineSpacing; }

// Splits at each newline and then, if asked, wraps each paragraph to the width; without wrap the
// width is ignored. The result holds at least one line, even for empty text.
std::vector<Text::Line> Text::Layout(const std::string& text, float width, int size, bool wrap) const {
    auto font = fontForLayout();
    std::vector<Line> lines;
    auto advance = [&](const Glyph& g) { return font->GetCharacterAdvance(g.code, size); };
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view paragraph = std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::vector<Glyph> glyphs = Decode(paragraph);
        size_t lastBreak = std::string::npos; // glyph index of the last space in the line
        std::vector<Glyph> current;
        auto flush = [&](std::vector<Glyph>& gs) {
            Line l;
            for (auto& g : gs) {
                l.text.append(g.bytes);
                l.width += advance(g);
            }
            lines.push_back(std::move(l));
        };
        float currentWidth = 0;
        for (const Glyph& g : glyphs) {
            float a = advance(g);
            // A line must hold one character before it can wrap, so a character wider than the
            // rect gets its own line and doesn't leave an empty one before it. Spaces may hang
            // over the edge, and the small tolerance absorbs rounding. With advances of 10 and a
            // width of 50, "ab cdef" reaches 50 at "d"; "e" would make 60, so "ab" is flushed and
            // "cd" carries over to become "cdef".
            if (wrap && !current.empty() && currentWidth + a > width + 1e-4f && g.code != U' ') {
                if (lastBreak != std::string::npos) {
                    // Break after the last space; the rest of the word moves to the next line.
                    std::vector<Glyph> rest(current.begin() + static_cast<long>(lastBreak) + 1, current.end());
                    // Cutting at the index of the space drops the space itself; the rest must be
                    // copied out before this.
                    current.resize(lastBreak);
                    flush(current);
                    current = std::move(rest);
                } else {
                    flush(current);
                    current.clear();
                }
                lastBreak = std::string::npos;
                currentWidth = 0;
                for (auto& c : current) currentWidth += advance(c);
            }
            // Taken before the push, so it is the index of the space itself.
            if (g.code == U' ') lastBreak = current.size();
            current.push_back(g);
            currentWidth += a;
        }
        // Runs for empty paragraphs too, so "a\n" gives two lines, the second one empty.
        flush(current);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool Text::Fits(const std::string& text, const Rect& r, int size) const {
    bool wrap = m_horizontalOverflow == HorizontalWrapMode::Wrap;
    auto lines = Layout(text, r.width, size, wrap);
    if (lines.size() * lineHeight(size) > r.height + 1e-3f) return false;
    // When wrapping, Layout has already broken the lines at the width, so only unwrapped lines
    // need the check.
    if (!wrap)
        for (auto& l : lines)
            if (l.width > r.width + 1e-3f) return false;
    return true;
}

// With best fit, searches for the largest size between the limits that fits the rect, taking it
// that any size below a fitting one fits too.
int Text::cachedFontSize() const {
    if (!m_bestFit) return m_fontSize;
    RectTransform* rt = rectTransform();
    if (!rt) return m_fontSize;
    Rect r = rt->rect();
    std::string text = DisplayText();
    int lo = std::max(0, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
    // The minimum is used even when the text overflows at it. From here on, lo is a size known to
    // fit.
    if (!Fits(text, r, lo)) return lo;
    while (lo < hi) {
        // Rounding up keeps the loop moving: with 10 and 11 left, mid is 11, while rounding down
        // would try 10 forever. Between 10 and 40 with 20 the largest fit, it tries 25, 17, 21, 19
        // and 20.
        int mid = (lo + hi + 1) / 2;
        if (Fits(text, r, mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

std::vector<Text::Line> Text::GetLines() const {
    RectTransform* rt = rectTransform();
    float width = rt ? rt->rect().width : 0;
    return Layout(DisplayText(), width, cachedFontSize(), m_horizontalOverflow == HorizontalWrapMode::Wrap);
}

float Text::preferredWidth() const {
    float w = 0;
    // Measured without wrapping and at the set font size, not the best-fit one, so the answer
    // doesn't depend on the current rect.
    for (auto& l : Layout(DisplayText(), 0, m_fontSize, false)) w = std::max(w, l.width);
    return w;
}

float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    // The height follows from the present width when wrapping, so the width has to be settled
    // before this is asked.
    float width = rt ? rt->rect().width : 0;
    bool wrap = m_horizontalOverflow == HorizontalWrapMode::Wrap;
    auto lines = Layout(DisplayText(), width, m_fontSize, wrap);
    return static_cast<float>(lines.size()) * lineHeight(m_fontSize);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    // Comes after Clear, so text that became empty also loses its old quads.
    if (m_text.empty()) return;
    Rect r = GetPixelAdjustedRect();
    int size = cachedFontSize();
    if (size <= 0) return;
    auto font = fontForLayout();
    std::vector<Line> lines = GetLines();
    float lh = lineHeight(size);
    if (m_verticalOverflow == VerticalWrapMode::Truncate && lh > 0) {
        // Only whole lines are kept: a height of 50 with lines of 20 leaves 2.
        size_t fit = static_cast<size_t>(std::floor((r.height + 1e-3f) / lh));
        if (lines.size() > fit) lines.resize(fit);
    }
    float total = static_cast<float>(lines.size()) * lh;
    int anchor = static_cast<int>(m_alignment);
    // The anchor value reads as a three by three grid: 5 gives row 1 and column 2, centred
    // vertically and against the right edge.
    int row = anchor / 3, column = anchor % 3;
    // For a rect from 0 to 100 with 40 of text, the centred top is 100 - 60 * 0.5 = 70.
    float top = row == 0 ? r.yMax() : row == 1 ? r.yMax() - (r.height - total) * 0.5f : r.yMin() + total;
    Color32 c(m_color);
    // Centres the character box in its line: a line height of 24 and a size of 20 leave 2 above
    // and 2 below.
    float glyphBottomOffset = (lh - static_cast<float>(size)) * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x = column == 0 ? r.xMin() : column == 1 ? r.xMin() + (r.width - line.width) * 0.5f : r.xMax() - line.width;
        float lineTop = top - static_cast<float>(i) * lh;
        float y0 = lineTop - lh + glyphBottomOffset, y1 = y0 + static_cast<float>(size);
        for (const Glyph& g : Decode(line.text)) {
            float a = font->GetCharacterAdvance(g.code, size);
            if (g.code != U' ' && g.code != U'\t' && a > 0) {
                // Both triangles count from this index, so it must be read before the four
                // vertices are added.
                int s = vh.currentVertCount();
                vh.AddVert(Vector3(x, y0), c, Vector2());
                vh.AddVert(Vector3(x, y1), c, Vector2());
                vh.AddVert(Vector3(x + a, y1), c, Vector2());
                vh.AddVert(Vector3(x + a, y0), c, Vector2());
                vh.AddTriangle(s, s + 1, s + 2);
                vh.AddTriangle(s + 2, s + 3, s);
            }
            // Blanks get no quad but still move the pen.
            x += a;
        }
    }
}

void Text::Bind(lua::ClassBuilder<Text>& c) {
    c.Base<MaskableGraphic>();
    // Properties go through the setters, so a change from a script marks the text for rebuilding
    // just as one from C++ does.
    c.Property("text", &Text::text, &Text::SetText);
    c.Property("font", &Text::font, &Text::SetFont);
    c.Property("fontSize", &Text::fontSize, &Text::SetFontSize);
    c.Field("fontStyle", &Text::fontStyle);
    c.Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);
    c.Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText);
    c.Property("alignment", &Text::alignment, &Text::SetAlignment);
    c.Field("alignByGeometry", &Text::alignByGeometry);
    c.Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow);
    c.Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow);
    c.Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit);
    c.Field("resizeTextMinSize", &Text::resizeTextMinSize);
    c.Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    c.Property("cachedFontSize", &Text::cachedFontSize);
    c.Property("preferredWidth", &Text::preferredWidth);
    c.Property("preferredHeight", &Text::preferredHeight);
    // The lambda takes a std::string and passes it on to the string_view parameter.
    c.Static("StripRichText", [](const std::string& text) { return Text::StripRichText(text); });
}

} // namespace engine
