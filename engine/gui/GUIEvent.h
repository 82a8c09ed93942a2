#pragma once
// The pointer event the immediate-mode interface handles this frame, as OnGUI code sees it.
//
// One event is made per frame from the input: a press (MouseDown), a release (MouseUp), a move while held
// (MouseDrag), a wheel turn (ScrollWheel), or else Repaint. Controls that react to it mark it used, and so
// does code that calls Use(); later code sees the type Used.
#include "engine/math/Vector2.h"

namespace engine {

enum class GUIEventType { MouseDown = 0, MouseUp = 1, MouseDrag = 3, ScrollWheel = 6, Repaint = 7, Layout = 8, Used = 12 };

class GUIEvent {
public:
    GUIEventType type = GUIEventType::Repaint;
    Vector2 mousePosition; // GUI pixels, origin at the top left
    Vector2 delta;         // pointer movement since the last frame, y down; the wheel's steps for ScrollWheel
    int button = 0;
    bool isMouse() const {
        return type == GUIEventType::MouseDown || type == GUIEventType::MouseUp || type == GUIEventType::MouseDrag;
    }
    void Use() {
        if (type != GUIEventType::Repaint && type != GUIEventType::Layout) type = GUIEventType::Used;
    }

    // The event of the frame being drawn; outside OnGUI a Repaint event.
    static GUIEvent& current();
};

} // namespace engine
