#pragma once
// Runtime options for a headless screen of the given size, its safe area the whole screen.
#include "engine/runtime/Runtime.h"

namespace benchsupport {

inline engine::RuntimeOptions ScreenOptions(int width, int height) {
    engine::RuntimeOptions o;
    o.screen.width = width;
    o.screen.height = height;
    o.screen.safeArea = engine::Rect(0, 0, width, height);
    return o;
}

} // namespace benchsupport
