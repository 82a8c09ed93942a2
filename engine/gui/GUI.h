#pragma once
// The immediate-mode interface at explicit rectangles, for use inside GuiBehaviour::OnGUI.
// Rectangles are pixels from the top left of the screen, or of the enclosing group, area or scroll view.
//
//   void OnGUI() override {
//       GUI::Box(Rect(10, 10, 200, 90), "Menu");
//       if (GUI::Button(Rect(20, 40, 180, 20), "Start")) Start();
//   }
#include <string>
#include <vector>

#include "engine/gui/GUISkin.h"
#include "engine/gui/GUIStyle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class GUI {
public:
    static void Label(const Rect& position, const std::string& text);
    static void Label(const Rect& position, const std::string& text, const GUIStyle& style);
    static void Box(const Rect& position, const std::string& text);
    static void Box(const Rect& position, const std::string& text, const GUIStyle& style);
    // True in the frame a click (press and release on it) lands on the button.
    static bool Button(const Rect& position, const std::string& text);
    static bool Button(const Rect& position, const std::string& text, const GUIStyle& style);
    // True in every frame the button is held down.
    static bool RepeatButton(const Rect& position, const std::string& text);
    static bool Toggle(const Rect& position, bool value, const std::string& text);
    static bool Toggle(const Rect& position, bool value, const std::string& text, const GUIStyle& style);
    // A click gives the field the keyboard; typed text (and backspace) then edits it.
    static std::string TextField(const Rect& position, const std::string& text, int maxLength = -1);
    // The index clicked this frame, or selected.
    static int SelectionGrid(const Rect& position, int selected, const std::vector<std::string>& texts, int xCount);
    static int SelectionGrid(const Rect& position, int selected, const std::vector<std::string>& texts, int xCount,
                             const GUIStyle& style);

    // Groups move the origin and clip what is inside.
    static void BeginGroup(const Rect& position);
    static void EndGroup();
    // A window onto content of viewRect's size; answers the scroll position, limited to the content.
    static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect);
    static void EndScrollView();

    // State for the controls that follow; reset to the defaults for each behaviour's OnGUI.
    static Color color();
    static void SetColor(const Color& c);
    static Color contentColor();
    static void SetContentColor(const Color& c);
    static Color backgroundColor();
    static void SetBackgroundColor(const Color& c);
    static bool enabled();
    static void SetEnabled(bool value);
    // True once a control changed its value (a click, a toggle, typed text) in this OnGUI.
    static bool changed();
    static void SetChanged(bool value);
    // Lower depths are drawn over higher ones and see the pointer first; takes effect from the next frame.
    static int depth();
    static void SetDepth(int value);
    // The skin of the current runtime.
    static GUISkin& skin();
};

} // namespace engine
