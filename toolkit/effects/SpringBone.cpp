/*
 * Simulates the bone's tip in world space and turns the bone towards it. ResetPosture has to run
 * first, as it records the rest rotation, direction and length that each UpdateSpring step builds
 * on. The two reference positions carry the motion from one step to the next.
 */
#include "toolkit/effects/SpringBone.h"

#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Vector3;

void SpringBone::ResetPosture() {
    engine::Transform* bone = transform.Get();
    engine::Transform* tip = FixTransform.Get();
    if (!bone || !tip) return;
    mInitialLocalRotation = bone->localRotation();
    mInitialLocalRecover = tip->localPosition().Normalized();
    mInitialSpringLength = Vector3::Distance(bone->position(), tip->position());
    mCurrReferencePos = tip->position();
    mPrevReferencePos = mCurrReferencePos;
    IsEnable = true;
}

void SpringBone::KeepLength(const Vector3& bonePosition) {
    mCurrReferencePos = bonePosition + (mCurrReferencePos - bonePosition).Normalized() * mInitialSpringLength;
}

void SpringBone::UpdateSpring(float dynamicRatio, const Vector3& gravity, float dragScale, float stiffnessScale,
                              const std::vector<SpringCollider>& colliders) {
    const float ratio = DynamicRatio * dynamicRatio;
    engine::Transform* bone = transform.Get();
    if (ratio <= 0.0f || !bone) return;
    // The rest pose under the parent as the animation left it.
    bone->SetLocalRotation(mInitialLocalRotation);
    // The drag term takes back part of the last move: with a product of 0.4, 0.6 of it carries on.
    const Vector3 force = gravity + (mPrevReferencePos - mCurrReferencePos) * (Drag * dragScale) +
                          (bone->rotation() * mInitialLocalRecover) * (Stiffness * stiffnessScale);
    const Vector3 old = mCurrReferencePos;
    mCurrReferencePos = old + (old - mPrevReferencePos) + force;
    const Vector3 at = bone->position();
    KeepLength(at);
    for (const SpringCollider& collider : colliders) {
        engine::Transform* sphere = collider.transform.Get();
        if (!sphere) continue;
        const float reach = Radius + collider.Radius;
        const Vector3 centre = sphere->position();
        const Vector3 away = mCurrReferencePos - centre;
        if (away.SqrMagnitude() < reach * reach) {
            mCurrReferencePos = centre + away.Normalized() * reach;
            // The push out of the sphere changes the rod's length, so it is restored before the
            // next collider is tested.
            KeepLength(at);
        }
    }
    // The start of this step, not the corrected tip, so corrections count as motion in the next
    // step.
    mPrevReferencePos = old;
    // The bone already stands in its rest rotation here and keeps it when disabled.
    if (!IsEnable) return;
    const Vector3 aim = bone->TransformDirection(mInitialLocalRecover);
    const Quaternion turn = Quaternion::FromToRotation(aim, mCurrReferencePos - at);
    const Quaternion current = bone->rotation();
    // At ratio 0.5 the bone goes about halfway from rest to the simulated aim.
    bone->SetRotation(Quaternion::Lerp(current, turn * current, ratio));
}
