/*
 * Steps its bones in list order with one shared gravity; since a step reads the bone's world
 * position, a parent listed before its child passes its new turn on in the same frame.
 */
#include "toolkit/effects/SpringSkeleton.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/Time.h"

void SpringSkeleton::Awake() {
    for (SpringBone& bone : mSpringBones) bone.ResetPosture();
}

void SpringSkeleton::SetEnable(bool enable) {
    for (SpringBone& bone : mSpringBones) bone.IsEnable = enable;
}

void SpringSkeleton::SetScale(float scale) {
    for (SpringBone& bone : mSpringBones) bone.Radius *= scale;
    for (SpringCollider& collider : mSpringColliders) collider.Radius *= scale;
}

engine::Vector3 SpringSkeleton::CurrentGravity() const {
    // Noise of 0.75 adds a quarter of RandomGravity, 0.25 takes a quarter away.
    const float noise = engine::Mathf::PerlinNoise(engine::Time::time() * RandomGravitySpeed, 0.0f);
    return RandomGravity * (noise - 0.5f) + Gravity;
}

void SpringSkeleton::LateUpdate() {
    const engine::Vector3 gravity = CurrentGravity();
    for (SpringBone& bone : mSpringBones) bone.UpdateSpring(DynamicRatio, gravity, DragScale, StiffnessScale, mSpringColliders);
}
