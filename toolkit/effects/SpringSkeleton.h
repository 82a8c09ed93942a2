#pragma once
// Makes loose parts of a character (hair, ears, tails, ribbons) swing after the animation has posed the body:
// in LateUpdate every spring bone takes one simulation step and is re-aimed at its simulated tip. Gravity
// wanders by RandomGravity x (2D Perlin noise of the time - 0.5). The rest pose is taken when it wakes.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "toolkit/effects/SpringBone.h"
#include "toolkit/effects/SpringCollider.h"

class SpringSkeleton : public engine::Component {
public:
    engine::Vector3 Gravity = engine::Vector3(0.0f, -0.0001f, 0.0f);
    engine::Vector3 RandomGravity;
    float RandomGravitySpeed = 1.0f;
    float StiffnessScale = 0.01f;
    float DynamicRatio = 1.0f;
    float DragScale = 0.4f;
    std::vector<SpringCollider> mSpringColliders;
    std::vector<SpringBone> mSpringBones;

    std::vector<SpringCollider>& SpringColliders() { return mSpringColliders; }
    std::vector<SpringBone>& SpringBones() { return mSpringBones; }

    // Whether the bones' aim is written; the simulation runs on either way.
    void SetEnable(bool enable);
    // Multiplies every bone's and collider's radius; each call scales again.
    void SetScale(float scale);
    // This frame's gravity: the constant part plus the wandering part.
    engine::Vector3 CurrentGravity() const;

    void Awake() override;
    void LateUpdate() override;

    template <class V>
    void VisitFields(V& v) {
        v("Gravity", Gravity);
        v("RandomGravity", RandomGravity);
        v("RandomGravitySpeed", RandomGravitySpeed);
        v("StiffnessScale", StiffnessScale);
        v("DynamicRatio", DynamicRatio);
        v("DragScale", DragScale);
        v("mSpringColliders", mSpringColliders);
        v("mSpringBones", mSpringBones);
    }
};
