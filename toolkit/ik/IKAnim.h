#pragma once
// Cyclic-coordinate-descent IK that blends in over a buffer time when played and out when stopped, and that
// continues each frame from the pose it left the frame before. A delayed "OnStartPlay" (by name, so Stop can
// cancel it) re-takes the bones' current poses as the starting point.
#include <any>
#include <string>

#include "toolkit/ik/IKCCD.h"

class IKAnim : public IKCCD {
public:
    static constexpr float PLAY_BUFFER_TIME = 0.3f;
    static constexpr float PLAY_DELAY = 0.5f;
    static constexpr float STOP_BUFFER_TIME = 0.3f;

    // Seconds; the elapsed times count frames' durations.
    float mStopElapse = 0.0f;
    float mStopIKTime = 0.0f;
    float mPlayElapse = 0.0f;
    float mPlayIKTime = 0.0f;

    void Play() override { Play(PLAY_BUFFER_TIME, PLAY_DELAY); }
    // Nothing while already playing.
    void Play(float bufferTime, float delay);
    void Stop() override { Stop(STOP_BUFFER_TIME); }
    // Cancels a pending OnStartPlay; blends out only when it was playing.
    void Stop(float bufferTime);
    // Every bone's LastRotation becomes its current world rotation.
    void OnStartPlay();
    void OnUpdateIK() override;

    bool OnMessage(const std::string& method, const std::any& argument) override;
};
