#pragma once
// A spring between the two anchors, at rest at `distance`; frequency (Hz) and dampingRatio set its stiffness
// relative to the bodies' masses. A frequency of 0 makes the distance rigid.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Joint2D.h"

namespace engine {

class SpringJoint2D : public AnchoredJoint2D {
public:
    static void Bind(engine::lua::ClassBuilder<SpringJoint2D>& c);
    float distance = 0.005f;
    bool autoConfigureDistance = true; // the distance at the first build becomes the rest length
    float frequency = 1.0f;
    float dampingRatio = 0.0f;

    template <class V>
    void VisitFields(V& v) {
        AnchoredJoint2D::VisitFields(v);
        v("distance", distance);
        v("autoConfigureDistance", autoConfigureDistance);
        v("frequency", frequency);
        v("dampingRatio", dampingRatio);
    }

protected:
    b2Joint* Build(b2World& world, const Bodies& bodies) override;
    void Refresh(b2Joint* joint) override;
};

} // namespace engine
