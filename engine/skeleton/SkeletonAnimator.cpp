/*
 * Poses a scene skeleton from an animation name and time given by the caller, keeping no playback
 * state.
 */
#include "engine/skeleton/SkeletonAnimator.h"

#include "engine/runtime/Log.h"

namespace engine::skeleton {

bool SkeletonAnimator::Pose(const std::string& animationName, float time, bool loop) {
    if (!m_skeleton) return false;
    auto animation = m_skeleton->data().FindAnimation(animationName);
    if (!animation) {
        Log::Warning("Animation not found: " + animationName, this);
        return false;
    }
    // The last pose is cleared first, so bones the new animation does not move do not keep it.
    m_skeleton->SetBonesToSetupPose();
    animation->Apply(*m_skeleton, time, loop);
    m_skeleton->UpdateWorldTransform();
    return true;
}

} // namespace engine::skeleton
