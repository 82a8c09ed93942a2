#pragma once
// The immediate-mode interface with automatic layout, for use inside GuiBehaviour::OnGUI: controls are
// placed one below the other (or side by side in a horizontal group), inside the screen, an area, or a
// scroll view.
//
//   GUILayout::BeginArea(Rect(1, 1, Screen::width(), Screen::height()));
//   scroll = GUILayout::BeginScrollView(scroll);
//   if (GUILayout::Button("Clear", {GUILayout::Width(100), GUILayout::Height(60)})) Clear();
//   GUILayout::Label(log);
//   GUILayout::EndScrollView();
//   GUILayout::EndArea();
#include <string>
#include <vector>

#include "engine/gui/GUILayoutOption.h"
#include "engine/gui/GUIStyle.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class GUILayout {
public:
    static void Label(const std::string& text, const GUILayoutOptions& options = {});
    static void Label(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options = {});
    static void Box(const std::string& text, const GUILayoutOptions& options = {});
    static void Box(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options = {});
    static bool Button(const std::string& text, const GUILayoutOptions& options = {});
    static bool Button(const std::string& text, const GUIStyle& style, const GUILayoutOptions& options = {});
    static bool RepeatButton(const std::string& text, const GUILayoutOptions& options = {});
    static bool Toggle(bool value, const std::string& text, const GUILayoutOptions& options = {});
    static std::string TextField(const std::string& text, const GUILayoutOptions& options = {});
    static std::string TextField(const std::string& text, int maxLength, const GUILayoutOptions& options = {});
    static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount,
                             const GUILayoutOptions& options = {});
    static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount, const GUIStyle& style,
                             const GUILayoutOptions& options = {});

    static void Space(float pixels);
    // Takes whatever room the group has left (shared with the other flexible entries).
    static void FlexibleSpace();

    static void BeginHorizontal(const GUILayoutOptions& options = {});
    static void BeginHorizontal(const GUIStyle& style, const GUILayoutOptions& options = {});
    static void EndHorizontal();
    static void BeginVertical(const GUILayoutOptions& options = {});
    static void BeginVertical(const GUIStyle& style, const GUILayoutOptions& options = {});
    static void EndVertical();
    // A fixed screen rectangle in which layout starts afresh.
    static void BeginArea(const Rect& screenRect);
    static void BeginArea(const Rect& screenRect, const std::string& text, const GUIStyle& style);
    static void EndArea();
    // Stretches to the room it is given unless sized by options; answers the scroll position, limited to
    // the content as it was measured in the previous frame.
    static Vector2 BeginScrollView(const Vector2& scrollPosition, const GUILayoutOptions& options = {});
    static Vector2 BeginScrollView(const Vector2& scrollPosition, const GUIStyle& style,
                                   const GUILayoutOptions& options = {});
    static void EndScrollView();

    static GUILayoutOption Width(float width) { return {GUILayoutOption::Type::FixedWidth, width}; }
    static GUILayoutOption Height(float height) { return {GUILayoutOption::Type::FixedHeight, height}; }
    static GUILayoutOption MinWidth(float width) { return {GUILayoutOption::Type::MinWidth, width}; }
    static GUILayoutOption MaxWidth(float width) { return {GUILayoutOption::Type::MaxWidth, width}; }
    static GUILayoutOption MinHeight(float height) { return {GUILayoutOption::Type::MinHeight, height}; }
    static GUILayoutOption MaxHeight(float height) { return {GUILayoutOption::Type::MaxHeight, height}; }
    static GUILayoutOption ExpandWidth(bool expand) { return {GUILayoutOption::Type::StretchWidth, expand ? 1.0f : 0.0f}; }
    static GUILayoutOption ExpandHeight(bool expand) { return {GUILayoutOption::Type::StretchHeight, expand ? 1.0f : 0.0f}; }
};

} // namespace engine
