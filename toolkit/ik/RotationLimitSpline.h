#pragma once
// A swing cone whose half-angle follows a curve around the axis: x is the direction of the swing in degrees
// (0 .. 360, 0 at the secondary axis, 90 at the cross axis), y the allowed swing in degrees.
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "toolkit/ik/RotationLimit.h"

class RotationLimitSpline : public RotationLimit {
public:
    float twistLimit = 180.0f;
    engine::AnimationCurve spline;

    void SetSpline(std::vector<engine::Keyframe> keyframes) { spline.SetKeys(std::move(keyframes)); }

    engine::Quaternion LimitRotation(const engine::Quaternion& rotation) override;

    template <class V>
    void VisitFields(V& v) {
        RotationLimit::VisitFields(v);
        v("twistLimit", twistLimit);
    }

private:
    engine::Quaternion LimitSwing(const engine::Quaternion& rotation) const;
};
