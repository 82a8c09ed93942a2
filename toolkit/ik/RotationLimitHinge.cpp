#include "toolkit/ik/RotationLimitHinge.h"

#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

Quaternion RotationLimitHinge::LimitRotation(const Quaternion& rotation) {
    lastRotation = LimitHinge(rotation);
    return lastRotation;
}

Quaternion RotationLimitHinge::LimitHinge(const Quaternion& rotation) {
    if (min == 0.0f && max == 0.0f && useLimits) return Quaternion::AngleAxis(0.0f, axis);
    const Quaternion free = Limit1DOF(rotation, axis);
    if (!useLimits) return free;
    const Quaternion added = free * Quaternion::Inverse(lastRotation);
    float angle = Quaternion::Angle(Quaternion::identity, added);
    // The sign from a probe axis perpendicular to the hinge (the axis' components turned the other way round
    // from the secondary axis).
    const Vector3 probe(axis.z, axis.x, axis.y);
    const Vector3 side = Vector3::Cross(probe, axis);
    if (Vector3::Dot(added * probe, side) > 0.0f) angle = -angle;
    lastAngle = engine::Mathf::Clamp(lastAngle + angle, min, max);
    return Quaternion::AngleAxis(lastAngle, axis);
}
