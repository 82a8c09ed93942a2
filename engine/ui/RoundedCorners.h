#pragma once
// Cuts the corners of the graphic's mesh to round them: one radius for all four, or one per corner in the
// order top-left, top-right, bottom-right, bottom-left. Radii are in the graphic's local units and shrink
// together when two of them would not fit along a side. Texture coordinates and colours are interpolated
// where triangles are cut, so any mesh (sliced, filled, text) keeps its look inside the rounded rect.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/BaseMeshEffect.h"

namespace engine {

class RoundedCorners : public BaseMeshEffect {
public:
    float radius() const { return m_radius; }
    // One radius for every corner.
    void SetRadius(float r);
    // x top-left, y top-right, z bottom-right, w bottom-left.
    Vector4 radii() const;
    void SetRadii(const Vector4& r);
    bool independentCorners() const { return m_independent; }
    // Straight pieces per quarter circle.
    int segments() const { return m_segments; }
    void SetSegments(int n);

    void ModifyMesh(VertexHelper& vh) override;

    // The rounded rect as a convex outline, counter-clockwise, radii already fitted.
    static std::vector<Vector2> Outline(const Rect& rect, const Vector4& radii, int segments);

    template <class V>
    void VisitFields(V& v) {
        v("radius", m_radius);
        v("radii", m_radii);
        v("independentCorners", m_independent);
        v("segments", m_segments);
    }

private:
    float m_radius = 10.0f;
    Vector4 m_radii{10, 10, 10, 10};
    bool m_independent = false;
    int m_segments = 8;
};

} // namespace engine
