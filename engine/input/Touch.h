#pragma once
// One finger on the screen as seen during one frame.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;   // where the finger went down
    Vector2 deltaPosition; // movement since the previous frame
    float deltaTime = 0;   // time since the finger last moved
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;

    static void Bind(lua::ClassBuilder<Touch>& c);
};

} // namespace engine
