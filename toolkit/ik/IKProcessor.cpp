/*
 * Holds what the IK components share: choosing the target point, re-taking the rest rotations of
 * limited bones, and a default frame step that passes the chain to the solver, if there is one.
 */
#include "toolkit/ik/IKProcessor.h"

#include "engine/scene/SceneObject.h"
#include "toolkit/ik/RotationLimit.h"

engine::Vector3 IKProcessor::GetTailPos() const {
    engine::Transform* target = IKTailTarget.Get();
    if (TargetType == IKTailType::Position || !target) return IKTailPos;
    return target->position();
}

void IKProcessor::ResetBonesDefaultLocalRotation() {
    for (Bone& bone : Bones)
        if (engine::Transform* t = bone.Trans.Get())
            if (RotationLimit* limit = t->GetComponent<RotationLimit>()) limit->SetDefaultLocalRotation();
}

void IKProcessor::OnUpdateIK() {
    if (!mIsPlaying) return;
    if (IKSolver* solver = GetIKSolver()) solver->Update(Bones, Weight, GetTailPos(), IterationNum);
}
