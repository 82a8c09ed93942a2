/*
 * Limits the swing before the twist, because the twist is measured about the axis where the swing
 * limit left it.
 */
#include "toolkit/ik/RotationLimitAngle.h"

using engine::Quaternion;
using engine::Vector3;

Quaternion RotationLimitAngle::LimitRotation(const Quaternion& rotation) {
    return LimitTwist(LimitSwing(rotation), axis, secondaryAxis(), twistLimit);
}

Quaternion RotationLimitAngle::LimitSwing(const Quaternion& rotation) const {
    // No direction is over 180 degrees from the axis.
    if (axis == Vector3::zero || rotation == Quaternion::identity || limit >= 180.0f) return rotation;
    if (limit <= 0.0f) return Quaternion::identity;
    return SwingWithin(rotation, axis, limit);
}
