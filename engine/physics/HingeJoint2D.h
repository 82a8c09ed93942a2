#pragma once
// A pin: the two anchors stay together and the bodies turn freely about it, optionally driven by a motor and held
// within angle limits (degrees, relative to the angle when the joint was built).
#include "engine/lua/BindFwd.h"
#include "engine/physics/Joint2D.h"

namespace engine {

struct JointMotor2D {
    static void Bind(engine::lua::ClassBuilder<JointMotor2D>& c);
    float motorSpeed = 0.0f;        // degrees per second
    float maxMotorTorque = 10000.0f;
    template <class V>
    void VisitFields(V& v) {
        v("motorSpeed", motorSpeed);
        v("maxMotorTorque", maxMotorTorque);
    }
};

struct JointAngleLimits2D {
    static void Bind(engine::lua::ClassBuilder<JointAngleLimits2D>& c);
    float min = 0.0f;
    float max = 359.0f;
    template <class V>
    void VisitFields(V& v) {
        v("min", min);
        v("max", max);
    }
};

class HingeJoint2D : public AnchoredJoint2D {
public:
    static void Bind(engine::lua::ClassBuilder<HingeJoint2D>& c);
    HingeJoint2D() { autoConfigureConnectedAnchor = true; }

    bool useMotor = false;
    JointMotor2D motor;
    bool useLimits = false;
    JointAngleLimits2D limits;

    // Degrees turned since the joint was built; 0 while it is not built.
    float jointAngle() const;

    template <class V>
    void VisitFields(V& v) {
        AnchoredJoint2D::VisitFields(v);
        v("useMotor", useMotor);
        v("motor", motor);
        v("useLimits", useLimits);
        v("limits", limits);
    }

protected:
    b2Joint* Build(b2World& world, const Bodies& bodies) override;
    void Refresh(b2Joint* joint) override;
};

} // namespace engine
