#pragma once
// A raw image whose corners are rounded, each corner drawn as a fan of triangles around its own centre.
// With one radius the mesh is twelve vertices (two side bands and a middle column) plus the four fans; with
// one radius per corner it is a fan from the rect's centre over the rounded outline, so a single corner
// (a badge's notch, say) can be rounded while the others stay square. Texture coordinates follow the uv rect.
#include "engine/math/Vector4.h"
#include "engine/ui/RawImage.h"

class RoundCornerRawImage : public engine::RawImage {
public:
    // The declared range of TriangleNum; the mesh clamps to it.
    static constexpr int MaxTriangleNum = 20;
    static constexpr int MinTriangleNum = 1;

    // UI units, shared by all four corners.
    float Radius = 10.0f;
    // Triangles per corner.
    int TriangleNum = 10;

    // One radius per corner, in the order top-left, top-right, bottom-right, bottom-left; radii that do not fit
    // a side shrink together. Radius is then not read.
    bool independentCorners() const { return m_IndependentCorners; }
    engine::Vector4 radii() const { return m_Radii; }
    void SetRadii(const engine::Vector4& value);
    // Back to the one shared Radius.
    void UseSharedRadius();

    // The pixel-adjusted rect as (left, bottom, right, top); the flag makes no difference.
    engine::Vector4 GetDrawingDimensions(bool shouldPreserveAspect) const;
    // TriangleNum within MinTriangleNum..MaxTriangleNum.
    int ClampedTriangleNum() const;

    template <class V>
    void VisitFields(V& v) {
        RawImage::VisitFields(v);
        v("Radius", Radius);
        v("TriangleNum", TriangleNum);
        v("m_IndependentCorners", m_IndependentCorners);
        v("m_Radii", m_Radii);
    }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void PopulateShared(engine::VertexHelper& vh, const engine::Vector4& pos, const engine::Vector4& uv);
    void PopulateIndependent(engine::VertexHelper& vh, const engine::Vector4& pos, const engine::Vector4& uv);

    bool m_IndependentCorners = false;
    engine::Vector4 m_Radii{0, 0, 0, 0};
};
