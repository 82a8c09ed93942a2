#pragma once
// One ripple of a fluid surface: a circular front spreading from Position (local x and z) at MoveSpeed,
// oscillating at Frequency, weakening with distance, and after Duration fading and then removed.
#include "engine/math/Vector2.h"

struct KXWaveInfo {
    float Time = 0;           // seconds since the ripple started
    float MoveSpeed = 0;      // units per second of the front
    float MaxRange = 0;       // starting amplitude
    float Frequency = 0;      // radians per second
    float Duration = 0;       // seconds of full strength; negative: forever
    float Damping = 0;        // amplitude lost per unit of distance
    float DestoryDamping = 0; // amplitude lost per second after Duration
    float DestoryDelay = 0;   // seconds after Duration until removal
    engine::Vector2 Position;
};
