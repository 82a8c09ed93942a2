/*
 * Builds the rounded mesh from the pixel-adjusted rect and the uv rect, in one of two ways chosen
 * by m_IndependentCorners. The shared way lays out a fixed grid of twelve vertices and adds a fan
 * at each corner; the independent way fans out from the centre over an outline computed by
 * RoundedCorners. The setters change the mode or radii and mark the vertices dirty, so the mesh
 * follows at the next rebuild.
 */
#include "shell/widgets/RoundCornerRawImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RoundedCorners.h"

using engine::Color32;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

void RoundCornerRawImage::SetRadii(const Vector4& value) {
    // Equal radii are skipped only when the independent mode is already on; coming from the shared
    // radius, the mesh must be rebuilt even if the stored radii match.
    if (m_IndependentCorners && value == m_Radii) return;
    m_IndependentCorners = true;
    m_Radii = value;
    SetVerticesDirty();
}

void RoundCornerRawImage::UseSharedRadius() {
    if (!m_IndependentCorners) return;
    // m_Radii keeps its values, but they are not read until SetRadii turns the mode on again.
    m_IndependentCorners = false;
    SetVerticesDirty();
}

Vector4 RoundCornerRawImage::GetDrawingDimensions(bool) const {
    engine::Rect r = GetPixelAdjustedRect();
    return Vector4(r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

int RoundCornerRawImage::ClampedTriangleNum() const { return std::clamp(TriangleNum, MinTriangleNum, MaxTriangleNum); }

void RoundCornerRawImage::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    Vector4 pos = GetDrawingDimensions(false);
    // A rect without area draws nothing (and the uv steps below would divide by zero).
    if (!(pos.z - pos.x > 0) || !(pos.w - pos.y > 0)) return;
    engine::Rect u = uvRect();
    Vector4 uv(u.xMin(), u.yMin(), u.xMax(), u.yMax());
    if (m_IndependentCorners) PopulateIndependent(vh, pos, uv);
    else PopulateShared(vh, pos, uv);
}

void RoundCornerRawImage::PopulateShared(engine::VertexHelper& vh, const Vector4& pos, const Vector4& uv) {
    const float x0 = pos.x, y0 = pos.y, x1 = pos.z, y1 = pos.w;
    const float W = x1 - x0, H = y1 - y0;
    const float L = uv.x, B = uv.y, R = uv.z, T = uv.w;
    const Color32 c(m_color);
    // Half the shorter side is the limit, so opposite corners never overlap: a Radius of 40 in a
    // 100 by 60 rect becomes 30. A negative Radius becomes 0, which gives square corners.
    float r = std::max(0.0f, std::min(std::min(Radius, W / 2), H / 2));
    // The radius as a share of the uv rect along each axis.
    const float ur = r / W * (R - L), vr = r / H * (T - B);

    // The order of the next twelve calls fixes the vertex indices that the triangles and the
    // centres table refer to; moving one breaks both.
    auto add = [&](float x, float y, float s, float t) { vh.AddVert(Vector3(x, y), c, Vector2(s, t)); };
    add(x0, y1 - r, L, T - vr);          // 0
    add(x0, y0 + r, L, B + vr);          // 1
    add(x0 + r, y1, L + ur, T);          // 2
    add(x0 + r, y1 - r, L + ur, T - vr); // 3
    add(x0 + r, y0 + r, L + ur, B + vr); // 4
    add(x0 + r, y0, L + ur, B);          // 5
    add(x1 - r, y1, R - ur, T);          // 6
    add(x1 - r, y1 - r, R - ur, T - vr); // 7
    add(x1 - r, y0 + r, R - ur, B + vr); // 8
    add(x1 - r, y0, R - ur, B);          // 9
    add(x1, y1 - r, R, T - vr);          // 10
    add(x1, y0 + r, R, B + vr);          // 11
    // Two triangles each for the left band, the full-height middle column and the right band,
    // leaving the four corner squares to the fans.
    vh.AddTriangle(1, 0, 3);
    vh.AddTriangle(1, 3, 4);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(5, 6, 9);
    vh.AddTriangle(8, 7, 10);
    vh.AddTriangle(8, 10, 11);

    const int n = ClampedTriangleNum();
    // Each corner spans a quarter turn: with 10 triangles a step is 9 degrees and the rim has 11
    // vertices.
    const float step = (static_cast<float>(M_PI) / 2) / static_cast<float>(n);
    // Top-right, top-left, bottom-left, bottom-right: centre vertex and start angle.
    const int centres[4] = {7, 3, 4, 8};
    for (int corner = 0; corner < 4; ++corner) {
        const engine::UIVertex& centre = vh.vertices()[static_cast<std::size_t>(centres[corner])];
        // Position and uv are copied before add appends vertices, since growing the list may
        // invalidate the reference.
        const Vector3 cp = centre.position;
        const Vector2 cuv = centre.uv0;
        const float start = static_cast<float>(corner) * static_cast<float>(M_PI) / 2;
        const int s = vh.currentVertCount();
        for (int k = 0; k <= n; ++k) {
            float a = start + static_cast<float>(k) * step;
            float ca = std::cos(a), sa = std::sin(a);
            add(cp.x + r * ca, cp.y + r * sa, cuv.x + ur * ca, cuv.y + vr * sa);
        }
        // The later rim point comes first, which winds the fan clockwise like the bands above.
        for (int k = 0; k < n; ++k) vh.AddTriangle(centres[corner], s + k + 1, s + k);
    }
}

void RoundCornerRawImage::PopulateIndependent(engine::VertexHelper& vh, const Vector4& pos, const Vector4& uv) {
    const engine::Rect rect(pos.x, pos.y, pos.z - pos.x, pos.w - pos.y);
    const std::vector<Vector2> outline = engine::RoundedCorners::Outline(rect, m_Radii, ClampedTriangleNum());
    const Color32 c(m_color);
    auto add = [&](Vector2 p) {
        // The uv comes from the point's share of the rect: a quarter of the way across gives a
        // quarter of the uv width, so the picture is cut by the corners and not distorted.
        float s = uv.x + (p.x - pos.x) / rect.width * (uv.z - uv.x);
        float t = uv.y + (p.y - pos.y) / rect.height * (uv.w - uv.y);
        vh.AddVert(Vector3(p.x, p.y), c, Vector2(s, t));
    };
    // The centre has to be vertex 0, with the outline from index 1, because the triangles below
    // count on it.
    add(rect.center());
    for (const Vector2& p : outline) add(p);
    const int count = static_cast<int>(outline.size());
    // The outline runs counter-clockwise; each triangle is wound like the shared mesh's.
    for (int i = 0; i < count; ++i) vh.AddTriangle(0, 1 + (i + 1) % count, 1 + i);
}
