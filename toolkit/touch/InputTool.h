#pragma once
// Whether the pointer (the first finger, else the mouse) is over a UI element, for components that read the
// pointer themselves. Only hits of canvases count: world objects that the physics raycasters hit are not UI.
#include "engine/lua/BindFwd.h"

class InputTool {
public:
    // When true the pointer counts as over UI wherever it is; kept per run, false at the start. Nothing in the
    // system sets it: it is for callers that know better.
    static bool isOnUI();
    static void SetIsOnUI(bool value);

    // isOnUI, else CheckMouseOnUiCanvas.
    static bool CheckMouseOnUI();
    // False without a current event system; with touch supported and a finger down, whether the first finger is
    // over a UI element; otherwise whether the mouse is.
    static bool CheckMouseOnUiCanvas();

    static void Bind(engine::lua::ClassBuilder<InputTool>& c);
};
