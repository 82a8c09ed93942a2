#pragma once
// The screen of the current runtime: a headless size, density, safe area and orientation.
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"

namespace engine {

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 320.0f;
    Rect safeArea{0, 0, 1920, 1080};
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = -2; // SleepTimeout.SystemSetting
};

class Screen {
public:
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;

    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    // Changing the size keeps the safe area equal to the whole screen unless one is given after.
    static void SetResolution(int width, int height);
    static void SetSafeArea(const Rect& area);

    static void Bind(lua::ClassBuilder<Screen>& c);
};

} // namespace engine
