#pragma once
// A circle; a non-uniform scale takes the larger of x and y.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    static void Bind(engine::lua::ClassBuilder<CircleCollider2D>& c);
    float radius = 0.5f;

    template <class V>
    void VisitFields(V& v) {
        Collider2D::VisitFields(v);
        v("radius", radius);
    }

protected:
    void BuildShapes(Vector2 scale, Vector2 scaledOffset, std::vector<Shape2D>& out) const override;
    void HashGeometry(PhysicsHash& h) const override { h.Add(radius); }
};

} // namespace engine
