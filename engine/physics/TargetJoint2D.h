#pragma once
// Pulls the anchor of its body towards a world target with a spring of limited force: the drag-to-point joint.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Joint2D.h"

namespace engine {

class TargetJoint2D : public Joint2D {
public:
    static void Bind(engine::lua::ClassBuilder<TargetJoint2D>& c);
    Vector2 anchor;             // in the object's local space
    Vector2 target;             // world point
    bool autoConfigureTarget = true; // the target starts on the anchor when the joint is first built
    float maxForce = 1000.0f;
    float frequency = 5.0f;
    float dampingRatio = 1.0f;

    template <class V>
    void VisitFields(V& v) {
        Joint2D::VisitFields(v);
        v("anchor", anchor);
        v("target", target);
        v("autoConfigureTarget", autoConfigureTarget);
        v("maxForce", maxForce);
        v("frequency", frequency);
        v("dampingRatio", dampingRatio);
    }

protected:
    b2Joint* Build(b2World& world, const Bodies& bodies) override;
    void Refresh(b2Joint* joint) override;
    void HashStructure(PhysicsHash& h) const override { h.Add(anchor); }
    bool UsesConnectedBody() const override { return false; }

private:
    bool m_configured = false;
};

} // namespace engine
