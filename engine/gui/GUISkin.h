#pragma once
// The styles the controls use unless given one, and the default font size.
#include "engine/gui/GUIStyle.h"

namespace engine {

class GUISkin {
public:
    GUISkin();

    int fontSize = GUIStyle::DEFAULT_FONT_SIZE;
    GUIStyle box;
    GUIStyle label;
    GUIStyle button;
    GUIStyle toggle;
    GUIStyle textField;
    GUIStyle textArea;
    GUIStyle window;
    GUIStyle scrollView;
};

} // namespace engine
