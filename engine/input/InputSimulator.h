#pragma once
// Feeds the current runtime's input as a device would: fingers and mouse buttons at screen positions (pixels,
// origin at the bottom left), wheel steps, keys and typed text. What is fed shows from the next frame on.
// Without a runtime nothing happens.
#include <string>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputSimulator {
public:
    static void PressTouch(int fingerId, const Vector2& position);
    static void MoveTouch(int fingerId, const Vector2& position);
    static void ReleaseTouch(int fingerId, const Vector2& position);
    static void ReleaseTouch(int fingerId);
    static void CancelTouch(int fingerId);

    // Buttons: 0 left, 1 right, 2 middle.
    static void PressMouse(const Vector2& position, int button = 0);
    static void MoveMouse(const Vector2& position);
    static void ReleaseMouse(const Vector2& position, int button = 0);
    static void ReleaseMouse(int button = 0);
    static void Scroll(const Vector2& delta);

    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Down in one frame and up in the next.
    static void TapKey(KeyCode key);
    static void TypeText(const std::string& utf8);
};

} // namespace engine
