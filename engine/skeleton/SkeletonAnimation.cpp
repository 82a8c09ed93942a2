/*
 * Plays named animations on a scene skeleton: Initialize has the base class make the skeleton and
 * pairs it with a new state, then Advance moves the state, applies it and remakes the world
 * transforms, in that order.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/runtime/Time.h"

namespace engine::skeleton {

void SkeletonAnimation::Initialize(bool overwrite) {
    if (m_skeleton && m_state && !overwrite) return;
    SkeletonRenderer::Initialize(overwrite);
    m_state.reset();
    if (!m_skeleton) return;
    m_state = std::make_shared<AnimationState>(m_skeleton->sharedData());
    if (!animationName.empty()) {
        m_state->SetAnimation(0, animationName, loop);
        // A zero step poses the skeleton before the first Update.
        Advance(0);
    }
}

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Advance(float delta) {
    if (!m_skeleton || !m_state) return;
    m_state->Update(delta * timeScale);
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
}

} // namespace engine::skeleton
