#pragma once
// One bone of an inverse-kinematics chain, with the world poses the processors keep for it between frames.
#include "engine/math/Quaternion.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

struct Bone {
    engine::Ref<engine::Transform> Trans;
    float Weight = 1.0f; // multiplies the processor's Weight
    engine::Quaternion LastRotation = engine::Quaternion::identity;   // world pose left last frame
    engine::Quaternion MotionRotation = engine::Quaternion::identity; // the animation's world pose this frame

    template <class V>
    void VisitFields(V& v) {
        v("Trans", Trans);
        v("Weight", Weight);
    }
};
