/*
 * Describes a box in local units that BuildShapes turns into one polygon piece; size and
 * edgeRadius both feed HashGeometry, so changing either makes the base class rebuild its cached
 * pieces at the next query.
 */
#pragma once
// A rectangle, optionally with rounded corners (edgeRadius grows it outward).
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    static void Bind(engine::lua::ClassBuilder<BoxCollider2D>& c);
    Vector2 size{1.0f, 1.0f};
    float edgeRadius = 0.0f;

    template <class V>
    void VisitFields(V& v) {
        Collider2D::VisitFields(v);
        v("size", size);
        v("edgeRadius", edgeRadius);
    }

protected:
    void BuildShapes(Vector2 scale, Vector2 scaledOffset, std::vector<Shape2D>& out) const override;
    void HashGeometry(PhysicsHash& h) const override { h.Add(size).Add(edgeRadius); }
};

} // namespace engine
