#pragma once
// The input of the current runtime as static calls: touches, mouse, keys and typed text of this frame.
// Without a runtime every query answers "nothing pressed". Whether the pointer is over a UI element is
// answered by the event system (EventSystem::current->IsPointerOverGameObject).
#include <string>

#include "engine/input/InputState.h"
#include "engine/lua/BindFwd.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Input {
public:
    static int touchCount();
    // Throws std::out_of_range for an index outside 0..touchCount()-1.
    static Touch GetTouch(int index);
    static bool touchSupported();
    static void SetTouchSupported(bool value);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool value);
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool value);

    static bool mousePresent();
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    static std::string inputString();

    static void ResetInputAxes();

    // The current runtime's input state (made and hooked into its frame on first use); null without a runtime.
    static InputState* State();

    static void Bind(lua::ClassBuilder<Input>& c);
};

} // namespace engine
