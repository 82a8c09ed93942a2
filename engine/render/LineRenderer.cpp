/*
 * Turns a list of points into a flat strip of triangles. WorldPoints supplies the points in world
 * space, closed if asked, to both bounds and BuildDraws, so the two agree on the shape. BuildDraws
 * then places two vertices at each point, one on either side, and joins each pair to the one
 * before.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/render/DefaultMaterials.h"
#include "engine/scene/Transform.h"

namespace engine {

LineRenderer::LineRenderer() { SetSharedMaterial(DefaultMaterials::Sprite()); }

// A negative count empties the list; shrinking drops points from the end.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<std::size_t>(index)] : Vector3::zero;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> pts = positions;
    Transform* t = transform();
    if (!useWorldSpace && t) {
        Matrix4x4 m = t->localToWorldMatrix();
        for (Vector3& p : pts) p = m.MultiplyPoint3x4(p);
    }
    // Closing repeats the first point at the end, so 4 points become 5 with 4 segments. Two points
    // would only retrace their one segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

Bounds LineRenderer::bounds() const {
    auto pts = WorldPoints();
    if (pts.empty()) return Renderer::bounds();
    Bounds b(pts.front(), Vector3::zero);
    for (const Vector3& p : pts) b.Encapsulate(p);
    // Interpolated widths lie between the two end widths, so the larger one covers the whole
    // strip.
    b.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return b;
}

void LineRenderer::BuildDraws(const RenderView& view, std::vector<DrawBatch>& out) {
    auto pts = WorldPoints();
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0.0f);
    for (std::size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    // When all points coincide the length is 0; dividing by 1 instead keeps the fractions at 0.
    float total = along.back() > 0 ? along.back() : 1.0f;
    Transform* t = transform();
    Vector3 facing = alignment == LineAlignment::TransformZ && t ? -t->forward() : Vector3::zero;

    DrawBatch batch;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction runs from the previous point to the next, which averages the bend at an
        // inner point; the ends use their single neighbour.
        Vector3 dir = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
        if (dir.SqrMagnitude() < 1e-12f) dir = Vector3::right;
        Vector3 toViewer = facing;
        if (alignment == LineAlignment::View) toViewer = view.orthographic ? -view.forward : view.position - pts[i];
        Vector3 side = Vector3::Cross(dir, toViewer).Normalized();
        // A line running straight at the viewer gives a zero cross product, so another axis is
        // tried.
        if (side.SqrMagnitude() < 1e-12f) side = Vector3::Cross(dir, Vector3::forward).Normalized();
        float f = along[i] / total;
        // Widths 1 and 3 with multiplier 1 give a half width of 1 at the middle, where f = 0.5.
        float halfWidth = (startWidth + (endWidth - startWidth) * f) * widthMultiplier * 0.5f;
        Color c = Color::LerpUnclamped(startColor, endColor, f);
        batch.vertices.push_back({pts[i] + side * halfWidth, Vector2(f, 1.0f), c});
        batch.vertices.push_back({pts[i] - side * halfWidth, Vector2(f, 0.0f), c});
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1. For i = 1, a is 0 and the triangles are 0, 2, 3
            // and 0, 3, 1.
            int a = static_cast<int>(2 * (i - 1));
            batch.indices.insert(batch.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
    }
    batch.material = sharedMaterial();
    out.push_back(std::move(batch));
}

} // namespace engine
