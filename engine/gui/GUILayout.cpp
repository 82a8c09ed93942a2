/*
 * Places controls automatically: each one is measured with its style, gets a rectangle from the
 * GuiSystem's layout, and is then drawn by the same GuiSystem calls that serve explicit
 * rectangles. The overloads without a style take one from the skin. Groups, areas and scroll views
 * open a nested layout that later controls fall into, so they must be closed in reverse order.
 * With no system drawing, calls leave the layout alone and answer false or the value they were
 * given.
 */
#include "engine/gui/GUILayout.h"

#include <algorithm>

#include "engine/gui/GuiSystem.h"

namespace engine {
namespace {

// Measures the text at the skin's font size and claims a place for it in the current layout. Call
// it once per control, as each call asks for a new place. The result is already in screen
// coordinates, so no offset is added afterwards.
Rect TextRect(GuiSystem& s, const std::string& text, const GUIStyle& style, const GUILayoutOptions& options) {
    return s.LayoutRect(style.CalcSize(text, s.skin.fontSize), style, options, text);
}

} // namespace

// The system is fetched here only to reach the skin; the overload with a style fetches it again
// and does the drawing.
void GUILayout::Label(const std::string& text, const GUILayoutOptions& options) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.Label")) Label(text, s->skin.label, options);
}

void GUILayout::Label(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.Label"))
        s->DrawLabel(TextRect(*s, text, style, options), text, style);
}

void GUILayout::Box(const std::string& text, const GUILayoutOptions& options) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.Box")) Box(text, s->skin.box, options);
}

void GUILayout::Box(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.Box"))
        s->DrawBox(TextRect(*s, text, style, options), text, style);
}

bool GUILayout::Button(const std::string& text, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.Button");
    return s && Button(text, s->skin.button, options);
}

bool GUILayout::Button(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.Button");
    return s && s->DoButton(TextRect(*s, text, style, options), text, style, false);
}

// Measuring and drawing must use the same style, or the text wouldn't match the room reserved for
// it.
bool GUILayout::RepeatButton(const std::string& text, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.RepeatButton");
    return s && s->DoButton(TextRect(*s, text, s->skin.button, options), text, s->skin.button, true);
}

bool GUILayout::Toggle(bool value, const std::string& text, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.Toggle");
    if (!s) return value;
    return s->DoToggle(TextRect(*s, text, s->skin.toggle, options), value, text, s->skin.toggle);
}

// -1 is also the default maxLength of GUI::TextField.
std::string GUILayout::TextField(const std::string& text, const GUILayoutOptions& options) {
    return TextField(text, -1, options);
}

std::string GUILayout::TextField(const std::string& text, int maxLength, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.TextField");
    if (!s) return text;
    return s->DoTextField(TextRect(*s, text, s->skin.textField, options), text, maxLength, s->skin.textField);
}

int GUILayout::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                             const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.SelectionGrid");
    return s ? SelectionGrid(selected, texts, xCount, s->skin.button, options) : selected;
}

// The grid takes one place in the layout as a single block, so its full size is worked out here
// before the cells are drawn.
int GUILayout::SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount, const GUIStyle& style,
                             const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.SelectionGrid");
    if (!s) return selected;
    // Columns are held between 1 and the number of texts: an xCount of 0 gives 1, which also keeps
    // the division below valid, and 10 with two texts gives 2. Rows round up, so 5 texts in 3
    // columns need (5 + 2) / 3 = 2.
    int cols = std::max(1, std::min(xCount, static_cast<int>(std::max<std::size_t>(1, texts.size()))));
    int rows = texts.empty() ? 0 : (static_cast<int>(texts.size()) + cols - 1) / cols;
    Vector2 cell;
    // Widest and tallest are tracked separately, so the cell fits every text even when they come
    // from different ones.
    for (auto& t : texts) {
        Vector2 size = style.CalcSize(t, s->skin.fontSize);
        cell = Vector2(std::max(cell.x, size.x), std::max(cell.y, size.y));
    }
    // Gaps of 4 pixels lie between cells and not around them. Cells of 50 by 20 in 3 columns and 2
    // rows make 158 by 44. The max keeps an empty grid, with 0 rows, from getting a height of -4.
    Vector2 natural(cols * cell.x + (cols - 1) * 4.0f, rows * cell.y + std::max(0, rows - 1) * 4.0f);
    // Wrapping is turned off on a copy, used only to reserve the block, whose size is already
    // known; the cells are still drawn with the caller's style.
    GUIStyle grid = style;
    grid.wordWrap = false;
    Rect r = s->LayoutRect(natural, grid, options);
    return s->DoSelectionGrid(r, selected, texts, xCount, style);
}

void GUILayout::Space(float pixels) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.Space")) s->LayoutSpace(pixels);
}

void GUILayout::FlexibleSpace() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.FlexibleSpace")) s->LayoutFlexibleSpace();
}

// GUIStyle::none() stands in where the caller gives no style for the group.
void GUILayout::BeginHorizontal(const GUILayoutOptions& options) { BeginHorizontal(GUIStyle::none(), options); }

// The first argument to BeginLayoutGroup picks the direction: true here, false in BeginVertical.
void GUILayout::BeginHorizontal(const GUIStyle& style, const GUILayoutOptions& options) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.BeginHorizontal")) s->BeginLayoutGroup(true, style, options);
}

void GUILayout::EndHorizontal() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.EndHorizontal")) s->EndLayoutGroup();
}

void GUILayout::BeginVertical(const GUILayoutOptions& options) { BeginVertical(GUIStyle::none(), options); }

void GUILayout::BeginVertical(const GUIStyle& style, const GUILayoutOptions& options) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.BeginVertical")) s->BeginLayoutGroup(false, style, options);
}

// Makes the same call as EndHorizontal, and neither says which direction it closes, so a
// mismatched pair isn't told apart here.
void GUILayout::EndVertical() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.EndVertical")) s->EndLayoutGroup();
}

void GUILayout::BeginArea(const Rect& screenRect) { BeginArea(screenRect, {}, GUIStyle::none()); }

void GUILayout::BeginArea(const Rect& screenRect, const std::string& text, const GUIStyle& style) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.BeginArea")) {
        // An area's rectangle is relative to the enclosing group, so the offset is added before
        // layout starts: at (10, 10) inside an offset of (100, 50) it begins at (110, 60).
        Vector2 o = s->offset();
        s->BeginLayoutArea(Rect(screenRect.x + o.x, screenRect.y + o.y, screenRect.width, screenRect.height), text, style);
    }
}

void GUILayout::EndArea() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.EndArea")) s->EndLayoutArea();
}

// Takes no rectangle or content size, unlike GUI::BeginScrollView, as the layout supplies both.
// Keep the returned position for the next frame.
Vector2 GUILayout::BeginScrollView(const Vector2& scrollPosition, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.BeginScrollView");
    return s ? s->BeginLayoutScroll(scrollPosition, s->skin.scrollView, options) : scrollPosition;
}

Vector2 GUILayout::BeginScrollView(const Vector2& scrollPosition, const GUIStyle& style, const GUILayoutOptions& options) {
    auto* s = GuiSystem::DrawingOrWarn("GUILayout.BeginScrollView");
    return s ? s->BeginLayoutScroll(scrollPosition, style, options) : scrollPosition;
}

// Closes the scroll view through the layout's own call and not the EndScroll that GUI uses, so the
// two kinds of Begin and End can't be mixed.
void GUILayout::EndScrollView() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUILayout.EndScrollView")) s->EndLayoutScroll();
}

} // namespace engine
