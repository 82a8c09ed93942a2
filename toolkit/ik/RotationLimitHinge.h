#pragma once
// A hinge about the axis. With limits the angle accumulates frame by frame, so the hinge follows turns beyond
// 180 degrees within min .. max; without them only the turn about the axis is kept.
#include "toolkit/ik/RotationLimit.h"

class RotationLimitHinge : public RotationLimit {
public:
    bool useLimits = true;
    float min = -45.0f;
    float max = 90.0f;
    float zeroAxisDisplayOffset = 0.0f; // where authoring draws the zero angle; not used at run time
    engine::Quaternion lastRotation = engine::Quaternion::identity;
    float lastAngle = 0.0f;

    engine::Quaternion LimitRotation(const engine::Quaternion& rotation) override;

    template <class V>
    void VisitFields(V& v) {
        RotationLimit::VisitFields(v);
        v("useLimits", useLimits);
        v("min", min);
        v("max", max);
        v("zeroAxisDisplayOffset", zeroAxisDisplayOffset);
    }

private:
    engine::Quaternion LimitHinge(const engine::Quaternion& rotation);
};
