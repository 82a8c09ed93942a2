/*
 * Implements the longer Mathf functions: list minimum and maximum, rounding, conversion to int and
 * damped motion. They keep no state of their own; what SmoothDamp remembers between calls is the
 * velocity that the caller owns and passes back in. RoundToInt runs Round first and then
 * ToIntSaturated.
 */
#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

float Mathf::Min(std::span<const float> values) {
    // For an empty range min_element returns the end iterator, which must not be dereferenced.
    if (values.empty()) return 0.0f;
    return *std::min_element(values.begin(), values.end());
}

float Mathf::Max(std::span<const float> values) {
    if (values.empty()) return 0.0f;
    return *std::max_element(values.begin(), values.end());
}

int Mathf::Min(std::span<const int> values) {
    if (values.empty()) return 0;
    return *std::min_element(values.begin(), values.end());
}

int Mathf::Max(std::span<const int> values) {
    if (values.empty()) return 0;
    return *std::max_element(values.begin(), values.end());
}

float Mathf::Round(float f) {
    // In double the fraction is exact for every float, so halves are recognised reliably.
    double d = f;
    // Infinity and NaN have no usable fraction, so they pass through.
    if (!std::isfinite(d)) return f;
    double floor = std::floor(d);
    double fraction = d - floor;
    if (fraction < 0.5) return static_cast<float>(floor);
    if (fraction > 0.5) return static_cast<float>(floor + 1.0);
    // A tie takes the even side: 2.5 gives 2, 3.5 gives 4, and -2.5, with floor -3, gives -2.
    return static_cast<float>(std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0);
}

int Mathf::ToIntSaturated(float f) {
    if (std::isnan(f)) return 0;
    // The largest int has no exact float, so the test uses 2^31, the first float past the range.
    // -2^31 itself still fits, hence the strict comparison below.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Written as a negation so that NaN also returns early, before the velocity changes or
    // anything is divided by deltaTime.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: at x = 1 it gives about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Caps the distance the spring acts on, which limits the speed: with maxSpeed 10 and
    // smoothTime 0.5, a target 20 away pulls as if it were 5 away.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Having landed on the target, the next line yields a velocity of 0, so the following call
        // does not carry on past it.
        output = originalTarget;
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

} // namespace engine
