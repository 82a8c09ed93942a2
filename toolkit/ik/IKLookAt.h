#pragma once
// Turns a head, and up to two eyes, towards the target within angle limits. Bones come in pairs: a bone and a
// marker on it whose direction from the bone is its line of sight ([0, 1] the head, [2, 3] and [4, 5] the eyes);
// only the pairs the chain holds are driven. The look-at strength fades in while playing and out when stopped
// at IKTransitionSpeed per second, and the bones are driven every frame, playing or not.
#include "toolkit/ik/IKProcessor.h"

class IKLookAt : public IKProcessor {
public:
    static constexpr float FRAME_SPEED = 10.0f;
    static constexpr float IMMEDIATE_SPEED = 100000.0f;

    float AngleLimit = 45.0f;
    float EyesAngleLimit = 30.0f;
    float Tolerance = 0.0f;
    float EyesTolerance = 15.0f;
    float IKTransitionSpeed = 5.0f;
    bool HeadIKUpdate = true;
    bool EyesIKUpdate = false;
    float mLookAtIKWeight = 0.0f;

    void Play() override { mIsPlaying = true; }
    // Also freezes a target object's current position as the target, so the look fades out towards that spot.
    void Stop() override;
    IKSolver* GetIKSolver() override { return nullptr; }
    void OnUpdateIK() override;

    void SetTransformTarget(engine::Transform* target) { IKTailTarget = target; }
    void SetPositionTarget(const engine::Vector3& position) { IKTailPos = position; }
    // Snaps the driven bones onto the target at full strength, whatever the frame's duration (also before the
    // first frame or with time stopped).
    void LookAtImmediate();

    // Turns bone towards target, within angleLimit and beyond tolerance, and moves it from its LastRotation a
    // share of Weight x the frame's duration x speed of the way there.
    void UpdateLocation(Bone& bone, const Bone& marker, const engine::Vector3& target, float weight, float angleLimit,
                        float tolerance, float speed);

    void Start() override;

    template <class V>
    void VisitFields(V& v) {
        IKProcessor::VisitFields(v);
        v("AngleLimit", AngleLimit);
        v("EyesAngleLimit", EyesAngleLimit);
        v("Tolerance", Tolerance);
        v("EyesTolerance", EyesTolerance);
        v("IKTransitionSpeed", IKTransitionSpeed);
        v("HeadIKUpdate", HeadIKUpdate);
        v("EyesIKUpdate", EyesIKUpdate);
    }

private:
    // Aims each pair that is switched on and present, moving it the given share of the way from its last pose.
    void DrivePairs(float weight, float share);
    void Aim(Bone& bone, const Bone& marker, const engine::Vector3& target, float weight, float angleLimit,
             float tolerance, float share);
};
