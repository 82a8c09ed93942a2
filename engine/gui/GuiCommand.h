#pragma once
// What the immediate-mode interface drew in a frame, one command per control, for renderers and tests.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class GuiCommandKind {
    Box,
    Label,
    Button,
    RepeatButton,
    Toggle,
    TextField,
    GridCell,        // one button of a selection grid; index is its place, on whether it is the selected one
    AreaBegin,
    AreaEnd,
    ScrollViewBegin, // rect is the visible part, scroll the scroll position, contentRect the scrolled content
    ScrollViewEnd,
};

const char* GuiCommandKindName(GuiCommandKind kind);

struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    Rect rect;            // screen pixels, origin at the top left, y down
    std::string text;
    bool on = false;      // a toggle that is on, the selected grid cell
    bool pressed = false; // held down by the pointer this frame
    bool hover = false;   // under the pointer
    bool enabled = true;
    int index = -1;       // grid cells
    Vector2 scroll;       // scroll views
    Rect contentRect;     // scroll views
    Rect clip;            // what of the rect can be seen
    Color color = Color::white;           // GUI.color when drawn
    Color contentColor = Color::white;    // GUI.contentColor
    Color backgroundColor = Color::white; // GUI.backgroundColor
    int fontSize = 0;
    std::string style;    // the style's name
    int depth = 0;        // GUI.depth of the drawing behaviour: lower is nearer the viewer
    int owner = 0;        // instance id of the drawing behaviour
};

} // namespace engine
