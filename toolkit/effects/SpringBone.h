#pragma once
// One swinging bone of a spring skeleton: its tip is a point mass on a rod of the rest length, pulled towards
// the rest direction, slowed by drag, pushed by gravity and kept out of colliders; the bone is then turned to
// aim at it. One Verlet step per frame: the frame's duration does not enter.
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "toolkit/effects/SpringCollider.h"

struct SpringBone {
    engine::Ref<engine::Transform> FixTransform; // the tip, a child of the bone
    engine::Ref<engine::Transform> transform;    // the bone that turns
    float Stiffness = 1.0f;
    float Radius = 0.05f;
    float Drag = 1.0f;
    float DynamicRatio = 1.0f; // share of the simulated aim applied to the bone
    bool IsEnable = true;      // whether the aim is written
    engine::Quaternion mInitialLocalRotation = engine::Quaternion::identity;
    engine::Vector3 mInitialLocalRecover;  // rest direction from bone to tip, bone-local, unit length
    engine::Vector3 mCurrReferencePos;     // the tip's simulated world position this frame
    engine::Vector3 mPrevReferencePos;     // and last frame
    float mInitialSpringLength = 0.0f;

    // Takes the rest pose from the bone and tip as they stand; the simulation starts at rest.
    void ResetPosture();
    void UpdateSpring(float dynamicRatio, const engine::Vector3& gravity, float dragScale, float stiffnessScale,
                      const std::vector<SpringCollider>& colliders);

    template <class V>
    void VisitFields(V& v) {
        v("FixTransform", FixTransform);
        v("transform", transform);
        v("Stiffness", Stiffness);
        v("Radius", Radius);
        v("Drag", Drag);
        v("DynamicRatio", DynamicRatio);
        v("IsEnable", IsEnable);
    }

private:
    // Puts the tip back at the rest length from the bone.
    void KeepLength(const engine::Vector3& bonePosition);
};
