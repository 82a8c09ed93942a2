/*
 * Aims bone and marker pairs directly, without a solver, and smooths each turn from the bone's
 * LastRotation. OnUpdateIK drives the pairs first and then moves mLookAtIKWeight, so Play or Stop
 * shows in the strength one frame later. At strength 0 the bones still ease towards the pose the
 * animation gave them.
 */
#include "toolkit/ik/IKLookAt.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"

using engine::Quaternion;
using engine::Vector3;

// Bones 0, 2 and 4 are the ones Aim turns; the odd ones are markers. Without this the first turn
// would start from the identity rotation.
void IKLookAt::Start() {
    for (std::size_t i : {0u, 2u, 4u})
        if (i < Bones.size())
            if (engine::Transform* t = Bones[i].Trans.Get()) Bones[i].LastRotation = t->rotation();
}

void IKLookAt::Stop() {
    mIsPlaying = false;
    // The position is copied before the reference is cleared, because GetTailPos falls back to
    // IKTailPos once there is no target object.
    if (engine::Transform* target = IKTailTarget.Get()) {
        IKTailPos = target->position();
        IKTailTarget = nullptr;
    }
}

void IKLookAt::DrivePairs(float weight, float share) {
    const Vector3 target = GetTailPos();
    if (HeadIKUpdate && Bones.size() >= 2) Aim(Bones[0], Bones[1], target, weight, AngleLimit, Tolerance, share);
    if (!EyesIKUpdate) return;
    if (Bones.size() >= 4) Aim(Bones[2], Bones[3], target, weight, EyesAngleLimit, EyesTolerance, share);
    if (Bones.size() >= 6) Aim(Bones[4], Bones[5], target, weight, EyesAngleLimit, EyesTolerance, share);
}

// The share leaves the frame's duration out: at this speed any frame would take the whole way, and a call made
// before the first frame or while time stands still must snap too.
void IKLookAt::LookAtImmediate() { DrivePairs(1.0f, Weight * IMMEDIATE_SPEED); }

void IKLookAt::OnUpdateIK() {
    // At Weight 1 a 0.02 second frame moves a bone 0.2 of the way.
    DrivePairs(mLookAtIKWeight, Weight * engine::Time::deltaTime() * FRAME_SPEED);
    const float change = engine::Time::deltaTime() * IKTransitionSpeed;
    mLookAtIKWeight = mIsPlaying ? engine::Mathf::Min(1.0f, mLookAtIKWeight + change)
                                 : engine::Mathf::Max(0.0f, mLookAtIKWeight - change);
}

void IKLookAt::UpdateLocation(Bone& bone, const Bone& marker, const Vector3& target, float weight, float angleLimit,
                              float tolerance, float speed) {
    Aim(bone, marker, target, weight, angleLimit, tolerance, Weight * engine::Time::deltaTime() * speed);
}

void IKLookAt::Aim(Bone& bone, const Bone& marker, const Vector3& target, float weight, float angleLimit,
                   float tolerance, float share) {
    engine::Transform* t = bone.Trans.Get();
    engine::Transform* m = marker.Trans.Get();
    if (!t || !m) return;
    const Vector3 sight = m->position() - t->position();
    const Vector3 wanted = target - t->position();
    const float error = Vector3::Angle(sight, wanted);
    // An error of 60 degrees with tolerance 15 and limit 30 gives a step of 30; an error of 10
    // gives 0, which keeps the current rotation.
    const float step = engine::Mathf::Min(engine::Mathf::Max(0.0f, error - tolerance), angleLimit);
    const Quaternion current = t->rotation();
    const Quaternion full = Quaternion::FromToRotation(sight, wanted) * current;
    const Quaternion weighted = Quaternion::Slerp(current, full, weight);
    const Quaternion limited = Quaternion::RotateTowards(current, weighted, step);
    const Quaternion result = Quaternion::Slerp(bone.LastRotation, limited, share);
    t->SetRotation(result);
    bone.LastRotation = result;
}
