#pragma once
// Keeps the two anchors at `distance`, or, with maxDistanceOnly, at most that far apart (a rope).
#include "engine/lua/BindFwd.h"
#include "engine/physics/Joint2D.h"

namespace engine {

class DistanceJoint2D : public AnchoredJoint2D {
public:
    static void Bind(engine::lua::ClassBuilder<DistanceJoint2D>& c);
    float distance = 1.0f;
    bool autoConfigureDistance = true;
    bool maxDistanceOnly = false;

    template <class V>
    void VisitFields(V& v) {
        AnchoredJoint2D::VisitFields(v);
        v("distance", distance);
        v("autoConfigureDistance", autoConfigureDistance);
        v("maxDistanceOnly", maxDistanceOnly);
    }

protected:
    b2Joint* Build(b2World& world, const Bodies& bodies) override;
    void Refresh(b2Joint* joint) override;
};

} // namespace engine
