#pragma once
// One key of an AnimationCurve: a value at a time, with the slopes leaving and entering it.
#include "engine/lua/BindFwd.h"

namespace engine {

struct Keyframe {
    static void Bind(engine::lua::ClassBuilder<Keyframe>& c);

    float time = 0.0f;
    float value = 0.0f;
    // Slope arriving from the previous key and leaving towards the next; an infinite slope holds the value (a step).
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
};

constexpr bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
}

} // namespace engine
