/*
 * Builds rotations from Euler angles, an axis or directions, reads them back, and blends between
 * them. Most results pass through Normalize, which also turns degenerate input into the identity.
 * LookRotation goes by way of Matrix4x4::Rotation, while Matrix4x4::LookAt calls LookRotation, so
 * the two classes depend on each other. Lerp, Slerp and RotateTowards just choose t and leave the
 * work to the unclamped versions. Since q and -q are the same orientation, blending and Angle both
 * allow for the sign.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/Matrix4x4.h"

namespace engine {

namespace {

// fmod keeps the sign of its input, hence the added turn: -450 becomes -90, then 270.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative angle wraps to a float that rounds up to 360.
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

// x is recovered within [-90, 90] before wrapping, so angles may come back as a different triple
// for the same orientation: (100, 0, 0) reads as (80, 180, 180).
Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalize(*this);
    // The rotation matrix of Ry * Rx * Rz has m12 = -sin x, m02/m22 = tan y, m10/m11 = tan z.
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float cosX = std::sqrt(m10 * m10 + m11 * m11);
    // atan2 stays defined when rounding pushes m12 slightly past 1, where asin would give NaN.
    float ex = std::atan2(-m12, cosX);
    float ey;
    float ez;
    if (cosX > 1e-4f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so all of it goes to y.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        // At x = 90 just the difference of y and z can be seen, so (90, 30, 10) reads as (90, 20,
        // 0); at x = -90 it is their sum.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return Vector3(WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg));
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    float length = axis.Magnitude();
    if (length < 1e-6f) return identity;
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length here normalises the axis in the same step, so callers may pass one of
    // any usable length.
    float s = std::sin(half) / length;
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Rounding could leave w just outside [-1, 1], making both acos and the square root below NaN.
    float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(w) * Mathf::Rad2Deg;
    float s = std::sqrt(1.0f - w * w);
    // s is the sine of the half angle, and also vanishes at w = -1, so a full turn is reported as
    // angle 0 too.
    if (s < 1e-6f) {
        axis = Vector3::right;
        degrees = 0.0f;
        return;
    }
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) {
        // Up is parallel to forward: any roll will do, take the shortest turn from the z axis.
        return FromToRotation(Vector3::forward, f);
    }
    // Recomputing up from f and r makes the three axes perpendicular even when the given up is
    // tilted. f and r are already unit length and at right angles, so u needs no normalising.
    Vector3 u = Vector3::Cross(f, r);
    Matrix4x4 m = Matrix4x4::identity;
    m.SetColumn(0, Vector4(r.x, r.y, r.z, 0.0f));
    m.SetColumn(1, Vector4(u.x, u.y, u.z, 0.0f));
    m.SetColumn(2, Vector4(f.x, f.y, f.z, 0.0f));
    return m.Rotation();
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return identity;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to them.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        // The first cross product vanishes when a lies along x; up is then certain to be
        // perpendicular enough.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin θ and 1 + d is 1 + cos θ; their ratio is tan(θ / 2), so
    // normalising yields the half angle without trigonometry. From x to y this is (0, 0, 1, 1), a
    // quarter turn about z.
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

// Dividing by the squared length makes this a true inverse for non-unit input as well; a zero
// quaternion is returned unchanged.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n == 0.0f) return q;
    return Quaternion(-q.x / n, -q.y / n, -q.z / n, q.w / n);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float m = std::sqrt(Dot(q, q));
    if (m < Mathf::Epsilon * 8.0f || !std::isfinite(m)) return identity;
    return Quaternion(q.x / m, q.y / m, q.z / m, q.w / m);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // Orientations less than about 0.16 degrees apart count as equal, which makes RotateTowards
    // snap to its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Negating b when the dot product is negative picks the shorter way round.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float s = 1.0f - t;
    float u = t * sign;
    return Normalize(Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion end = b;
    if (d < 0.0f) {
        d = -d;
        end = Quaternion(-b.x, -b.y, -b.z, -b.w);
    }
    // Close orientations make sinTheta approach 0 in the divisions below; at this range a
    // normalised linear blend is nearly the same.
    if (d > 0.9995f) return LerpUnclamped(a, end, t);
    float theta = std::acos(Mathf::Min(d, 1.0f));
    float sinTheta = std::sin(theta);
    // The weights are 1 and 0 at t = 0 and swap at t = 1, and the turn between runs at constant
    // speed.
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                                a.w * wa + end.w * wb));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a step of 30, t is 1/3. Just the upper end is capped, so a
    // negative step extrapolates away from the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

} // namespace engine
