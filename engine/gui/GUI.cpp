/*
 * Turns calls with explicit rectangles into calls on the GuiSystem that is drawing. A control
 * fetches that system, shifts its rectangle by the current offset, and hands over the work with
 * either the caller's style or one from the skin. With no system drawing, controls do nothing and
 * answer false or the value they were given. Group and scroll view calls change the offset and
 * clipping for what follows, so each Begin needs its End.
 */
#include "engine/gui/GUI.h"

#include "engine/gui/GuiSystem.h"

namespace engine {
namespace {

// Moves a rectangle from the enclosing group's coordinates to the screen's; the size stays as it
// is. With an offset of (100, 50), Rect(10, 10, 80, 20) becomes Rect(110, 60, 80, 20).
Rect Absolute(const GuiSystem& s, const Rect& r) {
    Vector2 o = s.offset();
    return Rect(r.x + o.x, r.y + o.y, r.width, r.height);
}

// One skin for the whole process, made on first use. Callers get it by reference, so edits to it
// last.
GUISkin& DefaultSkin() {
    static GUISkin skin;
    return skin;
}

} // namespace

void GUI::Label(const Rect& position, const std::string& text) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.Label")) s->DrawLabel(Absolute(*s, position), text, s->skin.label);
}

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.Label")) s->DrawLabel(Absolute(*s, position), text, style);
}

void GUI::Box(const Rect& position, const std::string& text) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.Box")) s->DrawBox(Absolute(*s, position), text, s->skin.box);
}

void GUI::Box(const Rect& position, const std::string& text, const GUIStyle& style) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.Box")) s->DrawBox(Absolute(*s, position), text, style);
}

// The final false asks DoButton for a single click; RepeatButton passes true to report every frame
// it is held. The test of s comes first, so a null system is never dereferenced.
bool GUI::Button(const Rect& position, const std::string& text) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.Button");
    return s && s->DoButton(Absolute(*s, position), text, s->skin.button, false);
}

bool GUI::Button(const Rect& position, const std::string& text, const GUIStyle& style) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.Button");
    return s && s->DoButton(Absolute(*s, position), text, style, false);
}

bool GUI::RepeatButton(const Rect& position, const std::string& text) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.RepeatButton");
    return s && s->DoButton(Absolute(*s, position), text, s->skin.button, true);
}

// Answering the value passed in, and not false, keeps the caller's state when nothing is drawing,
// since callers usually assign the result back.
bool GUI::Toggle(const Rect& position, bool value, const std::string& text) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.Toggle");
    return s ? s->DoToggle(Absolute(*s, position), value, text, s->skin.toggle) : value;
}

bool GUI::Toggle(const Rect& position, bool value, const std::string& text, const GUIStyle& style) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.Toggle");
    return s ? s->DoToggle(Absolute(*s, position), value, text, style) : value;
}

std::string GUI::TextField(const Rect& position, const std::string& text, int maxLength) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.TextField");
    return s ? s->DoTextField(Absolute(*s, position), text, maxLength, s->skin.textField) : text;
}

int GUI::SelectionGrid(const Rect& position, int selected, const std::vector<std::string>& texts, int xCount) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.SelectionGrid");
    return s ? s->DoSelectionGrid(Absolute(*s, position), selected, texts, xCount, s->skin.button) : selected;
}

int GUI::SelectionGrid(const Rect& position, int selected, const std::vector<std::string>& texts, int xCount,
                       const GUIStyle& style) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.SelectionGrid");
    return s ? s->DoSelectionGrid(Absolute(*s, position), selected, texts, xCount, style) : selected;
}

// The absolute corner is passed as the new origin, so a control at (0, 0) inside the group lands
// on the group's top left corner.
void GUI::BeginGroup(const Rect& position) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.BeginGroup")) {
        Rect abs = Absolute(*s, position);
        s->BeginClip(abs, abs.position());
    }
}

void GUI::EndGroup() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.EndGroup")) s->EndClip();
}

// The result has to be stored and passed in again next frame, or scrolling is lost.
Vector2 GUI::BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect) {
    auto* s = GuiSystem::DrawingOrWarn("GUI.BeginScrollView");
    if (!s) return scrollPosition;
    // The content size is taken from the far edges and not from width and height, so it counts
    // from the content's origin: a viewRect of (20, 0, 300, 500) gives 320 by 500.
    return s->BeginScroll(Absolute(*s, position), scrollPosition, Vector2(viewRect.xMax(), viewRect.yMax()),
                          s->skin.scrollView);
}

void GUI::EndScrollView() {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.EndScrollView")) s->EndScroll();
}

// The state getters ask Drawing(), and answer a neutral default when nothing is drawing; the
// setters use DrawingOrWarn, and then drop the value.
Color GUI::color() {
    auto* s = GuiSystem::Drawing();
    return s ? s->color : Color::white;
}
void GUI::SetColor(const Color& c) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.color")) s->color = c;
}
Color GUI::contentColor() {
    auto* s = GuiSystem::Drawing();
    return s ? s->contentColor : Color::white;
}
void GUI::SetContentColor(const Color& c) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.contentColor")) s->contentColor = c;
}
Color GUI::backgroundColor() {
    auto* s = GuiSystem::Drawing();
    return s ? s->backgroundColor : Color::white;
}
void GUI::SetBackgroundColor(const Color& c) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.backgroundColor")) s->backgroundColor = c;
}
bool GUI::enabled() {
    auto* s = GuiSystem::Drawing();
    return s ? s->enabled : true;
}
void GUI::SetEnabled(bool value) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.enabled")) s->enabled = value;
}
bool GUI::changed() {
    auto* s = GuiSystem::Drawing();
    return s && s->changed;
}
void GUI::SetChanged(bool value) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.changed")) s->changed = value;
}
// Depth goes through methods where the other state is plain fields, because a new value waits for
// the next frame.
int GUI::depth() {
    auto* s = GuiSystem::Drawing();
    return s ? s->depth() : 0;
}
void GUI::SetDepth(int value) {
    if (auto* s = GuiSystem::DrawingOrWarn("GUI.depth")) s->SetDepth(value);
}

// Usable outside OnGUI as well: the drawing system's skin comes first, then the current runtime's,
// then the shared fallback. What is changed through the reference depends on which of these was
// found.
GUISkin& GUI::skin() {
    if (auto* s = GuiSystem::Drawing()) return s->skin;
    if (auto* s = GuiSystem::Current()) return s->skin;
    return DefaultSkin();
}

} // namespace engine
