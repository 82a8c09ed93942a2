#pragma once
// The base of the inverse-kinematics components: a bone chain (root first, tip last), a target and a strength.
// Once per frame, in LateUpdate (after the animation has posed the bones in Update), OnUpdateIK runs the
// solver while playing. A processor is stopped from the moment it wakes until Play.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "toolkit/ik/Bone.h"
#include "toolkit/ik/IKSolver.h"

class IKProcessor : public engine::Component {
public:
    enum class IKTailType : std::int32_t { Transform = 0, Position = 1 };

    float Weight = 1.0f;
    int IterationNum = 1;
    engine::Vector3 IKTailPos;
    engine::Ref<engine::Transform> IKTailTarget;
    IKTailType TargetType = IKTailType::Transform;
    std::vector<Bone> Bones;

    void Awake() override { mIsPlaying = false; }
    virtual void Play() { mIsPlaying = true; }
    virtual void Stop() { mIsPlaying = false; }
    bool IsPlaying() const { return mIsPlaying; }
    // None for a processor that drives its bones itself.
    virtual IKSolver* GetIKSolver() = 0;
    virtual void OnUpdateIK();

    // The target object's position, or IKTailPos when aiming at a position or when there is no target object.
    engine::Vector3 GetTailPos() const;
    // Every bone with a rotation limit: its current local rotation becomes the limit's rest rotation.
    void ResetBonesDefaultLocalRotation();

    void LateUpdate() override { OnUpdateIK(); }

    template <class V>
    void VisitFields(V& v) {
        v("Weight", Weight);
        v("IterationNum", IterationNum);
        v("IKTailPos", IKTailPos);
        v("IKTailTarget", IKTailTarget);
        v("TargetType", TargetType);
        v("Bones", Bones);
    }

protected:
    bool mIsPlaying = true;
};
