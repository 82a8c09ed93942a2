#include "toolkit/ik/RotationLimitSpline.h"

#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

Quaternion RotationLimitSpline::LimitRotation(const Quaternion& rotation) {
    return LimitTwist(LimitSwing(rotation), axis, secondaryAxis(), twistLimit);
}

Quaternion RotationLimitSpline::LimitSwing(const Quaternion& rotation) const {
    if (axis == Vector3::zero || rotation == Quaternion::identity) return rotation;
    const Vector3 swungAxis = rotation * axis;
    float around = GetOrthogonalAngle(swungAxis, secondaryAxis(), axis);
    if (Vector3::Dot(swungAxis, crossAxis()) < 0.0f) around = 360.0f - around;
    // A curve dipping below 0 allows no swing; a negative step would swing the bone past the axis instead.
    const float allowed = engine::Mathf::Max(0.0f, spline.Evaluate(around));
    return SwingWithin(rotation, axis, allowed);
}
