#include "engine/ui/RoundedCorners.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

namespace {

constexpr float INSIDE_EPSILON = 1e-4f;

float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

UIVertex Lerp(const UIVertex& a, const UIVertex& b, float t) {
    UIVertex v;
    v.position = Vector3::LerpUnclamped(a.position, b.position, t);
    v.normal = Vector3::LerpUnclamped(a.normal, b.normal, t);
    v.tangent = Vector4::LerpUnclamped(a.tangent, b.tangent, t);
    v.color = Color32::LerpUnclamped(a.color, b.color, t);
    v.uv0 = Vector2::LerpUnclamped(a.uv0, b.uv0, t);
    v.uv1 = Vector2::LerpUnclamped(a.uv1, b.uv1, t);
    return v;
}

// Signed distance-like measure: positive inside the edge from p to q of a counter-clockwise outline.
float Side(const Vector2& p, const Vector2& q, const Vector3& point) {
    return Cross(q - p, Vector2(point.x, point.y) - p);
}

} // namespace

void RoundedCorners::SetRadius(float r) {
    m_radius = std::max(0.0f, r);
    m_independent = false;
    Refresh();
}

Vector4 RoundedCorners::radii() const {
    return m_independent ? m_radii : Vector4(m_radius, m_radius, m_radius, m_radius);
}

void RoundedCorners::SetRadii(const Vector4& r) {
    m_radii = Vector4(std::max(0.0f, r.x), std::max(0.0f, r.y), std::max(0.0f, r.z), std::max(0.0f, r.w));
    m_independent = true;
    Refresh();
}

void RoundedCorners::SetSegments(int n) {
    m_segments = std::clamp(n, 1, 64);
    Refresh();
}

std::vector<Vector2> RoundedCorners::Outline(const Rect& rect, const Vector4& radii, int segments) {
    float w = std::fabs(rect.width), h = std::fabs(rect.height);
    float tl = std::max(0.0f, radii.x), tr = std::max(0.0f, radii.y), br = std::max(0.0f, radii.z),
          bl = std::max(0.0f, radii.w);
    float fit = 1.0f;
    auto limit = [&](float side, float a, float b) {
        if (a + b > side && a + b > 0) fit = std::min(fit, side / (a + b));
    };
    limit(w, tl, tr);
    limit(w, bl, br);
    limit(h, tl, bl);
    limit(h, tr, br);
    tl *= fit;
    tr *= fit;
    br *= fit;
    bl *= fit;
    Rect r = rect.Ordered();
    struct Corner { Vector2 centre; float radius; float fromDegrees; Vector2 point; };
    const Corner corners[4] = {
        {Vector2(r.xMin() + bl, r.yMin() + bl), bl, 180.0f, Vector2(r.xMin(), r.yMin())},
        {Vector2(r.xMax() - br, r.yMin() + br), br, 270.0f, Vector2(r.xMax(), r.yMin())},
        {Vector2(r.xMax() - tr, r.yMax() - tr), tr, 0.0f, Vector2(r.xMax(), r.yMax())},
        {Vector2(r.xMin() + tl, r.yMax() - tl), tl, 90.0f, Vector2(r.xMin(), r.yMax())},
    };
    segments = std::max(1, segments);
    std::vector<Vector2> out;
    for (const Corner& c : corners) {
        if (c.radius <= 0) {
            out.push_back(c.point);
            continue;
        }
        for (int i = 0; i <= segments; ++i) {
            float a = (c.fromDegrees + 90.0f * static_cast<float>(i) / segments) * Mathf::Deg2Rad;
            out.push_back(c.centre + Vector2(std::cos(a), std::sin(a)) * c.radius);
        }
    }
    // Arcs that meet (a radius of half a side) would leave zero-length edges.
    std::vector<Vector2> unique;
    for (const Vector2& p : out)
        if (unique.empty() || Vector2::Distance(unique.back(), p) > 1e-5f) unique.push_back(p);
    while (unique.size() > 1 && Vector2::Distance(unique.front(), unique.back()) <= 1e-5f) unique.pop_back();
    return unique;
}

void RoundedCorners::ModifyMesh(VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    Graphic* g = graphic();
    if (!g || vh.currentIndexCount() == 0) return;
    Vector4 rs = radii();
    if (rs.x <= 0 && rs.y <= 0 && rs.z <= 0 && rs.w <= 0) return;
    std::vector<Vector2> outline = Outline(g->GetPixelAdjustedRect(), rs, m_segments);
    if (outline.size() < 3) {
        vh.Clear();
        return;
    }
    auto inside = [&](const UIVertex& v) {
        for (size_t i = 0; i < outline.size(); ++i)
            if (Side(outline[i], outline[(i + 1) % outline.size()], v.position) < -INSIDE_EPSILON) return false;
        return true;
    };

    std::vector<UIVertex> verts = vh.vertices();
    const std::vector<int>& indices = vh.indices();
    std::vector<int> kept;
    std::vector<UIVertex> polygon, next;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const UIVertex& a = verts[static_cast<size_t>(indices[t])];
        const UIVertex& b = verts[static_cast<size_t>(indices[t + 1])];
        const UIVertex& c = verts[static_cast<size_t>(indices[t + 2])];
        if (inside(a) && inside(b) && inside(c)) {
            kept.insert(kept.end(), {indices[t], indices[t + 1], indices[t + 2]});
            continue;
        }
        // Clip the triangle against every edge of the convex outline.
        polygon = {a, b, c};
        for (size_t e = 0; e < outline.size() && !polygon.empty(); ++e) {
            const Vector2& p = outline[e];
            const Vector2& q = outline[(e + 1) % outline.size()];
            next.clear();
            for (size_t k = 0; k < polygon.size(); ++k) {
                const UIVertex& cur = polygon[k];
                const UIVertex& nxt = polygon[(k + 1) % polygon.size()];
                float sc = Side(p, q, cur.position), sn = Side(p, q, nxt.position);
                if (sc >= -INSIDE_EPSILON) next.push_back(cur);
                if ((sc >= -INSIDE_EPSILON) != (sn >= -INSIDE_EPSILON)) next.push_back(Lerp(cur, nxt, sc / (sc - sn)));
            }
            polygon.swap(next);
        }
        if (polygon.size() < 3) continue;
        int base = static_cast<int>(verts.size());
        verts.insert(verts.end(), polygon.begin(), polygon.end());
        for (int k = 1; k + 1 < static_cast<int>(polygon.size()); ++k) kept.insert(kept.end(), {base, base + k, base + k + 1});
    }
    // Drop the vertices that only the cut triangles used.
    std::vector<int> remap(verts.size(), -1);
    std::vector<UIVertex> used;
    for (int& i : kept) {
        auto& slot = remap[static_cast<size_t>(i)];
        if (slot < 0) {
            slot = static_cast<int>(used.size());
            used.push_back(verts[static_cast<size_t>(i)]);
        }
        i = slot;
    }
    vh = VertexHelper(used, kept);
}

} // namespace engine
