#pragma once
// The process-wide random generator: seedable and, for a given seed, the same sequence on every platform.
#include <cstdint>

#include "engine/lua/BindFwd.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Random {
public:
    static void Bind(engine::lua::ClassBuilder<Random>& c);

    // The whole generator state, for saving and restoring a sequence.
    struct State {
        std::uint32_t s0 = 0;
        std::uint32_t s1 = 0;
        std::uint32_t s2 = 0;
        std::uint32_t s3 = 0;

        static void Bind(engine::lua::ClassBuilder<State>& c);
    };

    static void InitState(int seed);
    static State GetState();
    // A state of all zeros would stall the generator and is replaced by the one of seed 0.
    static void SetState(const State& state);

    // In [0, 1], both ends included.
    static float value();
    // In [min, max], both ends included.
    static float Range(float min, float max);
    // In [min, max); min when max <= min.
    static int Range(int min, int max);
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    // Uniform over all orientations.
    static Quaternion rotation();
    static Quaternion rotationUniform() { return rotation(); }
};

} // namespace engine
