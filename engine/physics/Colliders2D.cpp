// The outlines of the concrete 2D colliders.
#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace engine {

namespace {
// Signs are dropped so that mirroring does not shrink a radius: (-3, 2) gives 3.
float MaxAbs(Vector2 s) { return std::fmax(std::fabs(s.x), std::fabs(s.y)); }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Accepts an outline when no corner turns clockwise; a cross product of zero passes, so points
// along a straight edge are allowed. The area test then rejects outlines that are flat or nearly
// so.
bool IsConvexCounterClockwise(const std::vector<Vector2>& pts) {
    if (pts.size() < 3) return false;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The indices wrap round to cover the closing corners: with four points, i = 3 looks at
        // points 3, 0 and 1.
        Vector2 a = pts[i], b = pts[(i + 1) % pts.size()], c = pts[(i + 2) % pts.size()];
        if (Geometry2D::Cross(b - a, c - b) < 0.0f) return false;
    }
    return Geometry2D::SignedArea(pts) > 1e-7f;
}
} // namespace

void BoxCollider2D::BuildShapes(Vector2 scale, Vector2 c, std::vector<Shape2D>& out) const {
    // Taking absolute values keeps the corners below counter-clockwise under a mirrored scale:
    // size (2, 1) with scale (-3, 2) gives half extents 3 and 1.
    float hx = std::fabs(size.x * scale.x) * 0.5f, hy = std::fabs(size.y * scale.y) * 0.5f;
    // The negated comparison also catches NaN, which a plain "<= 0" would let through. A
    // degenerate box adds no piece.
    if (!(hx > 0.0f && hy > 0.0f) || !std::isfinite(hx) || !std::isfinite(hy) || !Finite(c)) return;
    // The rounding stays circular under uneven scale by using the larger factor: 0.1 with scale
    // (2, 3) becomes 0.3. A negative edgeRadius counts as 0.
    float r = std::fmax(0.0f, edgeRadius) * MaxAbs(scale);
    out.push_back(Shape2D::Polygon({Vector2(c.x - hx, c.y - hy), Vector2(c.x + hx, c.y - hy), Vector2(c.x + hx, c.y + hy),
                                    Vector2(c.x - hx, c.y + hy)},
                                   std::isfinite(r) ? r : 0.0f));
}

void CircleCollider2D::BuildShapes(Vector2 scale, Vector2 c, std::vector<Shape2D>& out) const {
    // A negative radius acts like its positive counterpart, and a zero one adds no piece.
    float r = std::fabs(radius) * MaxAbs(scale);
    if (!(r > 0.0f) || !std::isfinite(r) || !Finite(c)) return;
    out.push_back(Shape2D::Circle(c, r));
}

void CapsuleCollider2D::BuildShapes(Vector2 scale, Vector2 c, std::vector<Shape2D>& out) const {
    float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);
    if (!(w > 0.0f && h > 0.0f) || !std::isfinite(w) || !std::isfinite(h) || !Finite(c)) return;
    bool vertical = direction == CapsuleDirection2D::Vertical;
    float r = (vertical ? w : h) * 0.5f;
    // A vertical size of (1, 3) gives r = 0.5 and half = 1. With (2, 1) the caps alone exceed the
    // height, so half is clamped to 0 and a circle of radius 1 remains.
    float half = std::fmax(0.0f, (vertical ? h : w) * 0.5f - r); // half length of the straight part
    Vector2 axis = vertical ? Vector2(0.0f, half) : Vector2(half, 0.0f);
    if (half <= 0.0f) {
        out.push_back(Shape2D::Circle(c, r));
        return;
    }
    // The stadium: the straight middle and the two round ends, each a convex piece of its own.
    Vector2 side = vertical ? Vector2(r, 0.0f) : Vector2(0.0f, r);
    Vector2 a = c - axis, b = c + axis;
    std::vector<Vector2> middle{a - side, a + side, b + side, b - side};
    // The corner order comes out counter-clockwise for a vertical capsule but clockwise for a
    // horizontal one, which is turned round here.
    if (Geometry2D::SignedArea(middle) < 0.0f) std::reverse(middle.begin(), middle.end());
    out.push_back(Shape2D::Polygon(std::move(middle)));
    out.push_back(Shape2D::Circle(a, r));
    out.push_back(Shape2D::Circle(b, r));
}

PolygonCollider2D::PolygonCollider2D() {
    // A new collider starts as a unit square about the origin, listed counter-clockwise.
    m_paths.push_back({Vector2(-0.5f, -0.5f), Vector2(0.5f, -0.5f), Vector2(0.5f, 0.5f), Vector2(-0.5f, 0.5f)});
}

// Growing appends empty paths, which BuildShapes skips; a negative count clears them all.
void PolygonCollider2D::SetPathCount(int count) { m_paths.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

std::vector<Vector2> PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return {};
    return m_paths[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> path) {
    if (index < 0) return;
    // Writing past the end fills the gap with empty paths: with one path, index 3 makes four,
    // leaving 1 and 2 empty.
    if (index >= pathCount()) m_paths.resize(static_cast<size_t>(index) + 1);
    m_paths[static_cast<size_t>(index)] = std::move(path);
}

int PolygonCollider2D::GetTotalPointCount() const {
    int n = 0;
    for (const auto& p : m_paths) n += static_cast<int>(p.size());
    return n;
}

void PolygonCollider2D::HashGeometry(PhysicsHash& h) const {
    // Hashing the count as well lets an added or removed empty path affect the key.
    h.Add(static_cast<std::uint64_t>(m_paths.size()));
    for (const auto& p : m_paths) h.Add(p);
}

// Each path becomes solid pieces of its own; a path lying inside another does not cut a hole in
// it.
void PolygonCollider2D::BuildShapes(Vector2 scale, Vector2 c, std::vector<Shape2D>& out) const {
    if (!Finite(c)) return;
    for (const auto& path : m_paths) {
        std::vector<Vector2> pts;
        pts.reserve(path.size());
        for (auto p : path) {
            Vector2 q = p * scale + c;
            // Only the bad point is dropped, and the path survives if at least three remain.
            if (Finite(q)) pts.push_back(q);
        }
        if (pts.size() < 3) continue;
        // A mirrored scale such as (-1, 1) reverses the winding, and the convex test below accepts
        // only counter-clockwise outlines.
        if (Geometry2D::SignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
        if (IsConvexCounterClockwise(pts)) {
            out.push_back(Shape2D::Polygon(std::move(pts)));
            continue;
        }
        // Outlines that fail the convex test are split into triangles, because the pieces must be
        // convex.
        for (auto& tri : Geometry2D::Triangulate(pts)) out.push_back(Shape2D::Polygon(std::move(tri)));
    }
}

void EdgeCollider2D::BuildShapes(Vector2 scale, Vector2 c, std::vector<Shape2D>& out) const {
    float r = std::fmax(0.0f, edgeRadius) * MaxAbs(scale);
    if (!std::isfinite(r)) r = 0.0f;
    // Writing the bound as i + 1 avoids unsigned wrap-around on an empty list. The chain stays
    // open: four points give at most three segments.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = points[i] * scale + c, b = points[i + 1] * scale + c;
        // The limit applies to the squared length, so segments up to 1e-6 long, repeated points
        // included, are left out.
        if (Finite(a) && Finite(b) && (b - a).SqrMagnitude() > 1e-12f) out.push_back(Shape2D::Segment(a, b, r));
    }
}

} // namespace engine
