#pragma once
// A spring between the two anchors: no force while their distance lies within [minDistance, maxDistance]; outside
// it pulls (or pushes) back with `spring` times the excess, and `damper` times the speed along the line.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Joint.h"

namespace engine {

class SpringJoint : public Joint {
public:
    static void Bind(engine::lua::ClassBuilder<SpringJoint>& c);
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float tolerance = 0.025f;

    // The force it applies to its own body at the anchor this step (zero within the range).
    Vector3 CurrentForce() const;

    template <class V>
    void VisitFields(V& v) {
        Joint::VisitFields(v);
        v("spring", spring);
        v("damper", damper);
        v("minDistance", minDistance);
        v("maxDistance", maxDistance);
        v("tolerance", tolerance);
    }
};

} // namespace engine
