#pragma once
// A swing cone of half-angle `limit` about the axis, with a twist limit.
#include "toolkit/ik/RotationLimit.h"

class RotationLimitAngle : public RotationLimit {
public:
    float limit = 45.0f;
    float twistLimit = 180.0f;

    engine::Quaternion LimitRotation(const engine::Quaternion& rotation) override;

    template <class V>
    void VisitFields(V& v) {
        RotationLimit::VisitFields(v);
        v("limit", limit);
        v("twistLimit", twistLimit);
    }

private:
    engine::Quaternion LimitSwing(const engine::Quaternion& rotation) const;
};
