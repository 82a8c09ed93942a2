/*
 * Writes each turn to the transform at once, so the next bone up and the next pass measure the tip
 * where the last turn left it.
 */
#include "toolkit/ik/IKSolverCCD.h"

#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/ik/RotationLimit.h"

using engine::Quaternion;
using engine::Vector3;

void IKSolverCCD::Update(std::vector<Bone>& bones, float weightScale, const Vector3& target, int iterationNum) {
    // A lone bone is the tip itself, with nothing above it to turn.
    if (iterationNum < 1 || bones.size() < 2) return;
    engine::Transform* tip = bones.back().Trans.Get();
    if (!tip) return;
    const float frame = engine::Time::deltaTime();
    for (int pass = 0; pass < iterationNum; ++pass) {
        for (int i = static_cast<int>(bones.size()) - 2; i >= 0; --i) {
            engine::Transform* bone = bones[static_cast<std::size_t>(i)].Trans.Get();
            if (!bone) continue;
            const Vector3 at = bone->position();
            const Quaternion current = bone->rotation();
            const Quaternion full = Quaternion::FromToRotation(tip->position() - at, target - at) * current;
            // With both weights 1, a 0.02 second frame turns the bone 2 percent of the way per
            // pass, so more passes also mean faster motion.
            bone->SetRotation(Quaternion::Slerp(current, full, bones[static_cast<std::size_t>(i)].Weight * weightScale * frame));
            if (RotationLimit* limit = bone->GetComponent<RotationLimit>()) limit->Apply();
        }
    }
}
