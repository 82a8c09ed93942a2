/*
 * Solves each frame from the pose of the frame before and cross-fades the result with the
 * animation. While playing, OnUpdateIK saves the animated rotations, puts LastRotation back,
 * solves and blends; after Stop it fades from the last solved pose to the animation. Play queues
 * OnStartPlay by name, and OnMessage turns that name back into the call.
 */
#include "toolkit/ik/IKAnim.h"

#include "engine/runtime/Time.h"

using engine::Quaternion;

namespace {
const std::string ON_START_PLAY = "OnStartPlay";
} // namespace

// Solving and blending begin with the next OnUpdateIK; the delay holds back OnStartPlay alone.
void IKAnim::Play(float bufferTime, float delay) {
    if (mIsPlaying) return;
    mPlayElapse = 0.0f;
    mPlayIKTime = bufferTime;
    mIsPlaying = true;
    CancelInvoke(ON_START_PLAY);
    Invoke(ON_START_PLAY, delay);
}

void IKAnim::Stop(float bufferTime) {
    // Comes before the playing check so that a queued start is dropped in either state.
    CancelInvoke(ON_START_PLAY);
    if (!mIsPlaying) return;
    mIsPlaying = false;
    mStopIKTime = bufferTime;
    mStopElapse = 0.0f;
}

void IKAnim::OnStartPlay() {
    for (Bone& bone : Bones)
        if (engine::Transform* t = bone.Trans.Get()) bone.LastRotation = t->rotation();
}

bool IKAnim::OnMessage(const std::string& method, const std::any& argument) {
    if (method == ON_START_PLAY) {
        OnStartPlay();
        return true;
    }
    return IKCCD::OnMessage(method, argument);
}

void IKAnim::OnUpdateIK() {
    // World poses are read for the whole chain before any is written: turning a bone moves those below it.
    // They are written root first, so each child's pose is set after its parent has moved it.
    const float frame = engine::Time::deltaTime();
    if (mIsPlaying) {
        for (Bone& bone : Bones)
            if (engine::Transform* t = bone.Trans.Get()) bone.MotionRotation = t->rotation();
        for (Bone& bone : Bones)
            if (engine::Transform* t = bone.Trans.Get()) t->SetRotation(bone.LastRotation);
        if (IKSolver* solver = GetIKSolver()) solver->Update(Bones, Weight, GetTailPos(), IterationNum);
        for (Bone& bone : Bones)
            if (engine::Transform* t = bone.Trans.Get()) bone.LastRotation = t->rotation();
        // A buffer of zero skips the blend, so the division below never has a zero divisor. At
        // 0.15 of 0.3 seconds the share is 0.5.
        if (mPlayElapse < mPlayIKTime) {
            const float share = mPlayElapse / mPlayIKTime;
            for (Bone& bone : Bones) {
                engine::Transform* t = bone.Trans.Get();
                if (!t) continue;
                // The blended pose, not the solved one, is stored, so the next frame solves from
                // what was shown.
                bone.LastRotation = Quaternion::Slerp(bone.MotionRotation, bone.LastRotation, share);
                t->SetRotation(bone.LastRotation);
            }
            mPlayElapse += frame;
        }
    } else if (mStopElapse < mStopIKTime) {
        const float share = mStopElapse / mStopIKTime;
        for (Bone& bone : Bones)
            if (engine::Transform* t = bone.Trans.Get()) bone.MotionRotation = t->rotation();
        // LastRotation is left unchanged here, so the whole fade starts from one fixed pose.
        for (Bone& bone : Bones)
            if (engine::Transform* t = bone.Trans.Get())
                t->SetRotation(Quaternion::Slerp(bone.LastRotation, bone.MotionRotation, share));
        mStopElapse += frame;
    }
}
