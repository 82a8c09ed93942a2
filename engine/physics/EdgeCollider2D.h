#pragma once
// An open line of segments through its points; it has no inside, so only rays and rounded overlaps find it.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
public:
    static void Bind(engine::lua::ClassBuilder<EdgeCollider2D>& c);
    std::vector<Vector2> points{Vector2(-0.5f, 0.0f), Vector2(0.5f, 0.0f)};
    float edgeRadius = 0.0f;

    int edgeCount() const { return points.size() < 2 ? 0 : static_cast<int>(points.size()) - 1; }

    template <class V>
    void VisitFields(V& v) {
        Collider2D::VisitFields(v);
        v("points", points);
        v("edgeRadius", edgeRadius);
    }

protected:
    void BuildShapes(Vector2 scale, Vector2 scaledOffset, std::vector<Shape2D>& out) const override;
    void HashGeometry(PhysicsHash& h) const override { h.Add(points).Add(edgeRadius); }
};

} // namespace engine
