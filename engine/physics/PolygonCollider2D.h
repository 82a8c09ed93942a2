#pragma once
// One or more closed outlines (paths) in the object's local units; concave outlines are split into triangles.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    static void Bind(engine::lua::ClassBuilder<PolygonCollider2D>& c);
    PolygonCollider2D();

    // Path 0.
    std::vector<Vector2> points() const { return GetPath(0); }
    void SetPoints(std::vector<Vector2> value) { SetPath(0, std::move(value)); }

    int pathCount() const { return static_cast<int>(m_paths.size()); }
    // New paths start empty; negative counts read as 0.
    void SetPathCount(int count);
    // An out-of-range index answers an empty path.
    std::vector<Vector2> GetPath(int index) const;
    // Grows the path count when needed; a negative index is ignored.
    void SetPath(int index, std::vector<Vector2> path);
    int GetTotalPointCount() const;

    template <class V>
    void VisitFields(V& v) {
        Collider2D::VisitFields(v);
        v("paths", m_paths);
    }

protected:
    void BuildShapes(Vector2 scale, Vector2 scaledOffset, std::vector<Shape2D>& out) const override;
    void HashGeometry(PhysicsHash& h) const override;

private:
    std::vector<std::vector<Vector2>> m_paths;
};

} // namespace engine
