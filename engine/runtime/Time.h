#pragma once
// Frame timing of the current runtime. Scaled time stops with timeScale 0; unscaled and real time do not.
#include "engine/lua/BindFwd.h"

namespace engine {

struct TimeState {
    double time = 0;             // scaled, at the start of this frame
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float deltaTime();        // the fixed step while inside FixedUpdate
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float value);
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float value);
    static int frameCount();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float maximumDeltaTime();

    static void Bind(lua::ClassBuilder<Time>& c);
};

} // namespace engine
