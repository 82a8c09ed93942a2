/*
 * Supplies stateless number helpers as static functions of one struct. The larger ones build on
 * the small ones: Repeat wraps a value, DeltaAngle uses it to find the short way round, and the
 * angle forms of lerp, move and damp add that difference to the current angle. Their results can
 * therefore lie outside 0..360. Conversions to int pass through ToIntSaturated, so they share one
 * rule for values that do not fit.
 */
#pragma once
// Float helpers with the rounding, angle and tolerance rules that game scripts rely on.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

#include "engine/lua/BindFwd.h"

namespace engine {

struct Mathf {
    static void Bind(engine::lua::ClassBuilder<Mathf>& c);

    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal), not the machine epsilon.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    // Negating in unsigned avoids overflow for the smallest int, which has no positive counterpart
    // and comes back unchanged.
    static constexpr int Abs(int v) { return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v; }

    // When either argument is NaN the comparison fails and b is returned, so the order of
    // arguments matters; Max behaves the same way.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // Of an empty list the answer is 0.
    static float Min(std::span<const float> values);
    static float Max(std::span<const float> values);
    static int Min(std::span<const int> values);
    static int Max(std::span<const int> values);
    // The span points into the list's temporary storage, which lasts until the call is over.
    static float Min(std::initializer_list<float> values) { return Min(std::span<const float>(values.begin(), values.size())); }
    static float Max(std::initializer_list<float> values) { return Max(std::span<const float>(values.begin(), values.size())); }
    static int Min(std::initializer_list<int> values) { return Min(std::span<const int>(values.begin(), values.size())); }
    static int Max(std::initializer_list<int> values) { return Max(std::span<const int>(values.begin(), values.size())); }

    // The lower bound is tested first, so it wins for a value below it even if min is greater than
    // max. NaN fails both tests and passes through.
    static constexpr float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Also works on a descending range: InverseLerp(20, 10, 15) is 0.5. Equal ends answer 0
    // instead of dividing by zero.
    static constexpr float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

    // Wraps t into [0, length]; a zero length answers 0.
    static float Repeat(float t, float length) {
        if (length == 0.0f) return 0.0f;
        // floor makes negative input wrap upwards: for t -1 and length 3 it is -1, giving 2. Clamp
        // removes rounding spill, but length itself can come out, as when a tiny negative t plus
        // length rounds to length.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        // One full cycle is up and down, so the period is twice the length. For t 7 and length 3
        // this leaves 1, and the next line gives 3 - 2 = 1.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // The shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        // From 350 to 10 this is 20. From 10 to 350 it is 340, which becomes -20; exactly 180
        // stays positive.
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    // The result is not wrapped: halfway from 350 to 10 is 360.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        // Stops on the target instead of stepping past it: from 9 to 10 with maxDelta 3 gives 10,
        // while from 0 it gives 3. A negative maxDelta moves away from the target.
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float delta = DeltaAngle(current, target);
        // Within reach, the target is returned as given: from 350 to 10 with maxDelta 30 gives 10,
        // not 370. With maxDelta 5 the step below gives 355.
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        // The cubic has zero slope at both ends, so motion starts and stops gently: t 0.25 becomes
        // 0.15625, and 0.5 stays 0.5.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target; a delta time that is not positive changes nothing.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime) {
        // The target is restated as the nearest equivalent angle to current, so the spring takes
        // the short way round.
        return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed, deltaTime);
    }

    static bool Approximately(float a, float b) {
        // The tolerance grows with the larger magnitude, about 0.001 at 1000. Near zero it shrinks
        // to a few denormals, so 0 and 1e-7 are not approximately equal, while the second term
        // still lets 0 match 0.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }
    // Zero counts as positive.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // Halves round to the even neighbour.
    static float Round(float f);
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Results outside the int range saturate and NaN answers 0, rather than the undefined float-to-int cast.
    static int RoundToInt(float f) { return ToIntSaturated(Round(f)); }
    static int FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }
    static int CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }
    static int ToIntSaturated(float f);

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    // Changes base by dividing natural logarithms, so exact powers can come out slightly off a
    // whole number.
    static float Log(float f, float p) { return std::log(f) / std::log(p); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    // Zero counts as a power of two, as the scripts expect; negatives do not.
    static constexpr bool IsPowerOfTwo(int value) {
        if (value < 0) return false;
        auto v = static_cast<std::uint32_t>(value);
        // v - 1 flips the lowest set bit and those below it, so the result is 0 when no other bit
        // is set: 8 & 7 is 0, but 6 & 5 is 4. For 0 the subtraction wraps and the result is still
        // 0.
        return (v & (v - 1u)) == 0u;
    }
    // 0 for values <= 0 and for values past the largest int power of two.
    static constexpr int NextPowerOfTwo(int value) {
        if (value <= 0 || value > (1 << 30)) return 0;
        // Subtracting 1 first makes a power of two map to itself. The shifts then copy the top bit
        // into all lower ones: 5 becomes 4, then 7, and the final + 1 gives 8; 8 becomes 7 and
        // returns to 8.
        auto v = static_cast<std::uint32_t>(value) - 1u;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return static_cast<int>(v + 1u);
    }
    // Halfway values go to the larger power.
    static constexpr int ClosestPowerOfTwo(int value) {
        int next = NextPowerOfTwo(value);
        // A next of 0 also occurs for values above 2^30, where the answer is 2^30 itself.
        if (next == 0) return value > 0 ? (1 << 30) : 0;
        int prev = next >> 1;
        // For 5 the distances to 4 and 8 are 1 and 3, giving 4. For 6 they are equal, the strict
        // comparison fails and 8 is returned.
        return (value - prev < next - value) ? prev : next;
    }

    // Smooth gradient noise, deterministic, within [0, 1].
    static float PerlinNoise(float x, float y);
};

} // namespace engine
