/*
 * Interpolates, orthonormalizes and projects 3D vectors, and forwards the remaining operations to
 * the templates in vector_algorithms. The code worked out here tests for vectors too short to have
 * a direction and picks a fallback. Several of those tests rely on Normalized returning an exact
 * zero vector for lengths up to 1e-5.
 */
#include "engine/math/Vector3.h"

#include "engine/math/VectorAlgorithms.h"

namespace engine {

// Halfway from (2, 0, 0) to (0, 4, 0), the angle is 45 of 90 degrees and the length 3, giving
// about (2.12, 2.12, 0).
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float lengthA = a.Magnitude();
    float lengthB = b.Magnitude();
    if (lengthA < 1e-5f || lengthB < 1e-5f) return LerpUnclamped(a, b, t);
    Vector3 dirA = a / lengthA;
    Vector3 dirB = b / lengthB;
    // Rounding can push the dot product of unit vectors just past 1, where acos returns NaN.
    float cosine = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    float theta = std::acos(cosine);
    float length = lengthA + (lengthB - lengthA) * t;
    // Nearly equal directions leave no usable perpendicular, so blend and rescale instead.
    if (theta < 1e-5f) return LerpUnclamped(dirA, dirB, t).Normalized() * length;
    // The unit vector in the plane of the two directions, perpendicular to the first.
    Vector3 perpendicular = dirB - dirA * cosine;
    if (perpendicular.SqrMagnitude() < 1e-10f) {
        // Opposite directions: any plane holding them will do.
        perpendicular = Cross(dirA, Vector3::up);
        // A vertical dirA makes the product with up vanish, and it cannot also be parallel to
        // right.
        if (perpendicular.SqrMagnitude() < 1e-6f) perpendicular = Cross(dirA, Vector3::right);
    }
    perpendicular.Normalize();
    float angle = theta * t;
    return (dirA * std::cos(angle) + perpendicular * std::sin(angle)) * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    return vector_algorithms::MoveTowards(current, target, maxDistanceDelta);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    return vector_algorithms::Angle(from, to);
}

namespace {

// A unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(const Vector3& n) {
    Vector3 p = Vector3::Cross(n, Vector3::up);
    if (p.SqrMagnitude() < 1e-6f) p = Vector3::Cross(n, Vector3::right);
    return p.Normalized();
}

} // namespace

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal = normal.Normalized();
    if (normal.SqrMagnitude() == 0.0f) normal = forward;
    // The subtraction needs a unit normal, hence the order: normal (0, 0, 1) and tangent (3, 0, 4)
    // leave (3, 0, 0), then (1, 0, 0).
    tangent = (tangent - normal * Dot(normal, tangent)).Normalized();
    if (tangent.SqrMagnitude() == 0.0f) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    // The binormal keeps the side it was given, so the triple can have either handedness.
    binormal = (binormal - normal * Dot(normal, binormal) - tangent * Dot(tangent, binormal)).Normalized();
    if (binormal.SqrMagnitude() == 0.0f) binormal = Cross(normal, tangent);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    return vector_algorithms::ClampMagnitude(v, maxLength);
}

// Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0) gives 6 / 4
// = 1.5, hence (3, 0, 0).
Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = Dot(onNormal, onNormal);
    if (sqr < Mathf::Epsilon) return zero;
    return onNormal * (Dot(v, onNormal) / sqr);
}

// A near-zero planeNormal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return vector_algorithms::Reflect(direction, normal);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    return vector_algorithms::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace engine
