/*
 * Stateless templates for stepping, measuring, limiting, reflecting and smoothing vectors.
 * SmoothDamp alone carries something between calls, through the velocity its caller keeps and
 * passes back in.
 */
#pragma once
// The vector operations Vector2 and Vector3 compute alike, written once for any vector type V with Dot,
// SqrMagnitude and the arithmetic operators.
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine::vector_algorithms {

template <class V> V MoveTowards(const V& current, const V& target, float maxDistanceDelta) {
    V to = target - current;
    float sqrDistance = to.SqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
        return target;
    // A negative step skips the early return and moves away from target.
    return current + to / std::sqrt(sqrDistance) * maxDistanceDelta;
}

template <class V> float Angle(const V& from, const V& to) {
    float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding may leave the quotient slightly outside acos's domain.
    float cosine = Mathf::Clamp(V::Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

template <class V> V ClampMagnitude(const V& v, float maxLength) {
    float sqr = v.SqrMagnitude();
    // Keeps the direction: (6, 8) limited to 5 becomes (3, 4).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

// Expects a unit normal: (1, -1) against (0, 1) gives (1, 1).
template <class V> V Reflect(const V& direction, const V& normal) {
    return direction - 2.0f * V::Dot(normal, direction) * normal;
}

template <class V>
V SmoothDamp(const V& current, const V& target, V& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
    // Also catches NaN, and keeps the later division by deltaTime valid.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x): for x = 1 it gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Shortening the gap caps the speed: maxSpeed 10 and smoothTime 0.5 allow a gap of 5.
    V change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    V originalTarget = target;
    V clampedTarget = current - change;
    // Must read the old velocity before the next line replaces it.
    V temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    V output = clampedTarget + (change + temp) * decay;
    // Never overshoot the real target.
    if (V::Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        // Output equals the target by now, so the velocity becomes zero.
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

} // namespace engine::vector_algorithms
