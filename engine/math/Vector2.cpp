/*
 * Passes the longer Vector2 operations on to vector_algorithms, which keeps that include out of
 * the widely used header.
 */
#include "engine/math/Vector2.h"

#include "engine/math/VectorAlgorithms.h"

namespace engine {

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    return vector_algorithms::MoveTowards(current, target, maxDistanceDelta);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    return vector_algorithms::Angle(from, to);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    return vector_algorithms::ClampMagnitude(v, maxLength);
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    return vector_algorithms::Reflect(direction, normal);
}

// currentVelocity is both input and output: the caller keeps it between frames and passes the same
// variable each time, or the motion loses its momentum.
Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return vector_algorithms::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace engine
