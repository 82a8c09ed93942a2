/*
 * Compares a bone's local rotation with its stored rest rotation, lets the subclass limit the
 * difference and writes the result back. The rest rotation is taken on waking, or by the first
 * Apply or Disable if that comes sooner. The static helpers split a rotation into swing and twist
 * for the subclasses.
 */
#include "toolkit/ik/RotationLimit.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"
#include "toolkit/ik/RotationLimitLatePass.h"

using engine::Quaternion;
using engine::Vector3;

// A zero axis is logged but still counts as initiated, so Apply does not repeat the message.
void RotationLimit::Initiate() {
    SetDefaultLocalRotation();
    if (axis == Vector3::zero) engine::Log::Error("Axis is Vector3.zero.", this);
    initiated = true;
}

void RotationLimit::SetDefaultLocalRotation() { defaultLocalRotation = transform()->localRotation(); }

bool RotationLimit::Apply() {
    if (!initiated) Initiate();
    // With a rest of 30 degrees and a local rotation of 50 about the same axis, q is 20 degrees.
    // Multiplying by the rest rotation on the left below undoes this.
    const Quaternion q = Quaternion::Inverse(defaultLocalRotation) * transform()->localRotation();
    const Quaternion limited = LimitRotation(q);
    transform()->SetLocalRotation(defaultLocalRotation * limited);
    return !(limited == q);
}

void RotationLimit::Disable() {
    if (!initiated) Initiate();
    SetEnabled(false);
}

void RotationLimit::OnEnable() {
    if (RotationLimitLatePass* pass = RotationLimitLatePass::Current()) pass->Add(this);
}

void RotationLimit::OnDisable() {
    if (RotationLimitLatePass* pass = RotationLimitLatePass::Existing()) pass->Remove(this);
}

Quaternion RotationLimit::Limit1DOF(const Quaternion& rotation, const Vector3& axis) {
    // Turning the moved axis back onto itself removes the swing and leaves the twist.
    return Quaternion::FromToRotation(rotation * axis, axis) * rotation;
}

Quaternion RotationLimit::LimitTwist(const Quaternion& rotation, const Vector3& axis, const Vector3& orthoAxis,
                                     float twistLimit) {
    twistLimit = engine::Mathf::Clamp(twistLimit, 0.0f, 180.0f);
    if (twistLimit >= 180.0f) return rotation;
    // Both tangents are made perpendicular to the turned axis, so the angle between them is pure
    // twist. OrthoNormalize writes to its arguments, hence the copies.
    Vector3 normal = rotation * axis;
    Vector3 tangent = orthoAxis;
    Vector3::OrthoNormalize(normal, tangent);
    Vector3 turnedNormal = rotation * axis;
    Vector3 turnedTangent = rotation * orthoAxis;
    Vector3::OrthoNormalize(turnedNormal, turnedTangent);
    const Quaternion untwisted = Quaternion::FromToRotation(turnedTangent, tangent) * rotation;
    if (twistLimit <= 0.0f) return untwisted;
    // Turns back from no twist towards the input: a twist of 50 degrees with limit 20 ends at 20,
    // while one of 10 is restored whole.
    return Quaternion::RotateTowards(untwisted, rotation, twistLimit);
}

float RotationLimit::GetOrthogonalAngle(Vector3 first, Vector3 second, Vector3 normal) {
    Vector3 n = normal;
    Vector3::OrthoNormalize(n, first);
    // The first call may have changed n, so it is taken afresh.
    n = normal;
    Vector3::OrthoNormalize(n, second);
    return Vector3::Angle(first, second);
}

Quaternion RotationLimit::SwingWithin(const Quaternion& rotation, const Vector3& axis, float maxDegrees) {
    const Vector3 swungAxis = rotation * axis;
    const Quaternion swing = Quaternion::FromToRotation(axis, swungAxis);
    const Quaternion limitedSwing = Quaternion::RotateTowards(Quaternion::identity, swing, maxDegrees);
    // A swing of 70 degrees with a maximum of 45 is turned back by 25.
    return Quaternion::FromToRotation(swungAxis, limitedSwing * axis) * rotation;
}
