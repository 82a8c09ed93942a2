/*
 * Answers point, ray, overlap and bounds questions for convex 2D pieces and cuts an outline into
 * triangles. ContainsPoint and Raycast switch on the shape's kind and work in the shape's own
 * frame, so world points go through Pose2D::Inverse first, directions through InverseRotation, and
 * a hit normal comes back with ApplyRotation. Overlap and Bounds take poses instead and place the
 * points themselves. The polygon tests rely on counter-clockwise order, which Triangulate restores
 * before it cuts. No state is kept between calls.
 */
#include "engine/physics/Geometry2D.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float EPS = 1e-6f;

// Projects p on the line ab as a fraction t, then clamps t to the segment. For a=(0,0), b=(4,0),
// p=(5,3), t is 20/16 = 1.25, clamps to 1 and gives (4,0).
Vector2 ClosestOnSegment(Vector2 a, Vector2 b, Vector2 p) {
    Vector2 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // Both sides are squared lengths: a segment shorter than EPS counts as the point a, which
    // avoids a division by almost zero.
    if (len2 < EPS * EPS) return a;
    float t = std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// True while p lies left of each edge, or on it within the tolerance. An empty list passes with no
// edge tested, so callers check for three points first.
bool InsideConvex(const std::vector<Vector2>& poly, Vector2 p) {
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 a = poly[i];
        Vector2 b = poly[(i + 1) % poly.size()];
        if (Geometry2D::Cross(b - a, p - a) < -EPS) return false;
    }
    return true;
}

// The distance is unsigned, so a point deep inside also gets a positive value; ContainsPoint
// therefore asks InsideConvex first.
float DistanceToBoundary(const std::vector<Vector2>& poly, Vector2 p) {
    float best = 1e30f;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vector2 c = ClosestOnSegment(poly[i], poly[(i + 1) % poly.size()], p);
        best = std::min(best, Vector2::Distance(c, p));
    }
    return best;
}

// The crossing of the ray with segment ab; the normal faces the ray's side.
bool RaySegment(Vector2 o, Vector2 d, float maxDistance, Vector2 a, Vector2 b, float& t, Vector2& n) {
    Vector2 e = b - a;
    float denom = Geometry2D::Cross(d, e);
    // A ray parallel to the segment has no single crossing, so even one running along it reports
    // no hit.
    if (std::fabs(denom) < EPS) return false;
    Vector2 ao = a - o;
    // Solves o + d*tt = a + e*u by crossing both sides with e, then with d. For o=(0,0), d=(1,0),
    // a=(2,-1), b=(2,1): denom is 2, tt is 4/2 = 2 and u is 1/2, the middle of the segment.
    float tt = Geometry2D::Cross(ao, e) / denom;
    float u = Geometry2D::Cross(ao, d) / denom;
    // The slack on u keeps a ray aimed at the point shared by two segments from slipping between
    // them through rounding.
    if (tt < 0.0f || tt > maxDistance || u < -EPS || u > 1.0f + EPS) return false;
    Vector2 normal = Vector2(e.y, -e.x).Normalized();
    if (Vector2::Dot(normal, d) > 0.0f) normal = -normal;
    t = tt;
    n = normal;
    return true;
}

b2Transform ToB2(const Pose2D& pose) {
    b2Transform xf;
    xf.Set(b2Vec2(pose.position.x, pose.position.y), pose.angle);
    return xf;
}

} // namespace

Shape2D Shape2D::Circle(Vector2 center, float r) { return Shape2D{Kind::Circle, {center}, r}; }
Shape2D Shape2D::Polygon(std::vector<Vector2> pts, float r) { return Shape2D{Kind::Polygon, std::move(pts), r}; }
Shape2D Shape2D::Segment(Vector2 a, Vector2 b, float r) { return Shape2D{Kind::Segment, {a, b}, r}; }

Vector2 Pose2D::ApplyRotation(Vector2 v) const {
    float c = std::cos(angle), s = std::sin(angle);
    return Vector2(c * v.x - s * v.y, s * v.x + c * v.y);
}
Vector2 Pose2D::Apply(Vector2 local) const { return position + ApplyRotation(local); }
// The transpose of the matrix in ApplyRotation, which for a rotation is its inverse.
Vector2 Pose2D::InverseRotation(Vector2 v) const {
    float c = std::cos(angle), s = std::sin(angle);
    return Vector2(c * v.x + s * v.y, -s * v.x + c * v.y);
}
Vector2 Pose2D::Inverse(Vector2 world) const { return InverseRotation(world - position); }
// The angle is a plain difference and is not wrapped to one turn. With this pose at (1,0) turned
// 90 degrees, a world position of (1,2) becomes (2,0).
Pose2D Pose2D::Relative(const Pose2D& world) const {
    return Pose2D{Inverse(world.position), world.angle - angle, world.z - z};
}

// The default box has min above max, so the first point added sets both corners.
void Aabb2D::Add(Vector2 p) {
    min = Vector2::Min(min, p);
    max = Vector2::Max(max, p);
}
void Aabb2D::Add(const Aabb2D& o) {
    // An empty box holds min 1e30 and max -1e30; adding those as points would stretch this one
    // over everything.
    if (!o.Valid()) return;
    Add(o.min);
    Add(o.max);
}
bool Aabb2D::Overlaps(const Aabb2D& o) const {
    return Valid() && o.Valid() && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
}

bool Geometry2D::ContainsPoint(const Shape2D& s, Vector2 p) {
    switch (s.kind) {
        case Shape2D::Kind::Circle:
            return (p - s.points[0]).SqrMagnitude() <= s.radius * s.radius;
        case Shape2D::Kind::Polygon:
            if (s.points.size() < 3) return false;
            if (InsideConvex(s.points, p)) return true;
            // Outside the core polygon, the rounded rim still contains points up to radius from
            // its outline.
            return s.radius > 0.0f && DistanceToBoundary(s.points, p) <= s.radius;
        case Shape2D::Kind::Segment:
            // A segment without radius has no area, so it contains no point, not even one on the
            // line.
            return s.radius > 0.0f && Vector2::Distance(ClosestOnSegment(s.points[0], s.points[1], p), p) <= s.radius;
    }
    return false;
}

bool Geometry2D::Raycast(const Shape2D& s, Vector2 o, Vector2 d, float maxDistance, float& distance, Vector2& normal) {
    switch (s.kind) {
        case Shape2D::Kind::Circle: {
            Vector2 m = o - s.points[0];
            // With unit d, the hit distance solves t*t + 2*b*t + c = 0. For a start at (0,0) along
            // (1,0) and a circle at (5,0) of radius 2, c is 21, b is -5, disc is 4 and t is 5 - 2
            // = 3.
            float c = m.SqrMagnitude() - s.radius * s.radius;
            if (c <= 0.0f) return false; // inside
            float b = Vector2::Dot(m, d);
            float disc = b * b - c;
            // A positive b means the ray heads away from the centre; a negative disc means its
            // line misses the circle.
            if (b > 0.0f || disc < 0.0f) return false;
            float t = -b - std::sqrt(disc);
            if (t < 0.0f || t > maxDistance) return false;
            distance = t;
            normal = (m + d * t).Normalized();
            return true;
        }
        case Shape2D::Kind::Polygon: {
            const auto& poly = s.points;
            if (poly.size() < 3 || InsideConvex(poly, o)) return false;
            // Clip the ray against every edge's half-plane; the entering edge gives the normal.
            float lower = 0.0f, upper = maxDistance;
            int entering = -1;
            for (size_t i = 0; i < poly.size(); ++i) {
                Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
                // Left unnormalized, since its length cancels in num / den; only the returned
                // normal needs unit length.
                Vector2 n = Vector2(b.y - a.y, a.x - b.x); // outward for counter-clockwise
                float num = Vector2::Dot(n, a - o);
                float den = Vector2::Dot(n, d);
                if (std::fabs(den) < EPS) {
                    // Parallel to this edge and starting on its outer side, the ray can never get
                    // in.
                    if (num < 0.0f) return false;
                    continue;
                }
                float t = num / den;
                // Moving against the outward normal enters the half-plane, so the latest entry
                // counts; moving with it leaves, so the earliest exit counts. For a square from
                // (1,-1) to (3,1) and a ray from (0,0) along (1,0), lower becomes 1 and upper 3.
                if (den < 0.0f) {
                    if (t > lower) {
                        lower = t;
                        entering = static_cast<int>(i);
                    }
                } else if (t < upper) {
                    upper = t;
                }
                // Leaving one half-plane before entering another means a miss. As lower starts at
                // 0 and upper at maxDistance, polygons behind the start or out of reach end here
                // too.
                if (upper < lower) return false;
            }
            if (entering < 0) return false;
            Vector2 a = poly[entering], b = poly[(entering + 1) % poly.size()];
            distance = lower;
            normal = Vector2(b.y - a.y, a.x - b.x).Normalized();
            return true;
        }
        case Shape2D::Kind::Segment: {
            float t = 0.0f;
            Vector2 n;
            if (!RaySegment(o, d, maxDistance, s.points[0], s.points[1], t, n)) return false;
            distance = t;
            normal = n;
            return true;
        }
    }
    return false;
}

bool Geometry2D::Overlap(const Shape2D& a, const Pose2D& pa, const Shape2D& b, const Pose2D& pb) {
    if (a.points.empty() || b.points.empty()) return false;
    // The proxies keep pointers into these arrays, so both must live until b2Distance returns.
    std::vector<b2Vec2> va, vb;
    for (auto p : a.points) va.emplace_back(p.x, p.y);
    for (auto p : b.points) vb.emplace_back(p.x, p.y);
    b2DistanceInput in;
    in.proxyA.Set(va.data(), static_cast<int32>(va.size()), a.radius);
    in.proxyB.Set(vb.data(), static_cast<int32>(vb.size()), b.radius);
    in.transformA = ToB2(pa);
    in.transformB = ToB2(pb);
    // Subtracts both radii from the distance, so circles and rounded edges touch at their surface
    // rather than at their core points.
    in.useRadii = true;
    b2SimplexCache cache;
    // A count of zero tells the routine there is no earlier simplex to start from.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (out.distance >= 10.0f * b2_epsilon) return false;
    // The distance routine measures to the hull of the points: a polygon swallowing the other whole also reads
    // as zero, which is an overlap too.
    return true;
}

Aabb2D Geometry2D::Bounds(const Shape2D& s, const Pose2D& pose) {
    Aabb2D box;
    for (auto p : s.points) box.Add(pose.Apply(p));
    // The radius is added after the pose because a round margin is the same in each direction. A
    // shape without points keeps its empty, invalid box.
    if (box.Valid() && s.radius > 0.0f) {
        box.min -= Vector2(s.radius, s.radius);
        box.max += Vector2(s.radius, s.radius);
    }
    return box;
}

// Half the sum of the cross products of neighbouring corners, positive for counter-clockwise
// order. The unit square from (0,0) sums to 0 + 1 + 1 + 0 = 2, giving area 1.
float Geometry2D::SignedArea(const std::vector<Vector2>& poly) {
    float area = 0.0f;
    for (size_t i = 0; i < poly.size(); ++i) area += Cross(poly[i], poly[(i + 1) % poly.size()]);
    return area * 0.5f;
}

std::vector<std::vector<Vector2>> Geometry2D::Triangulate(const std::vector<Vector2>& polygon) {
    std::vector<std::vector<Vector2>> out;
    std::vector<Vector2> pts;
    for (auto p : polygon) {
        // A NaN or infinite coordinate would spoil the area and every corner test, so such points
        // are dropped, as are repeats of the previous point.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (pts.empty() || (pts.back() - p).SqrMagnitude() > EPS * EPS) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).SqrMagnitude() <= EPS * EPS) pts.pop_back();
    if (pts.size() < 3) return out;
    // The corner test below and addTriangle both take a positive cross product as convex, so a
    // clockwise outline is turned round first.
    if (SignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());

    auto addTriangle = [&out](Vector2 a, Vector2 b, Vector2 c) {
        // Besides slivers this rejects clockwise triangles, whose cross product is negative; the
        // fan further down can produce those.
        if (Cross(b - a, c - a) * 0.5f > 1e-7f) out.push_back({a, b, c});
    };
    // Ear clipping: a convex corner with no other point inside its triangle is cut off, until three remain.
    std::vector<Vector2> ring = pts;
    size_t guard = 0;
    while (ring.size() > 3 && guard < ring.size() * ring.size() + 16) {
        bool clipped = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t ip = (i + ring.size() - 1) % ring.size(), in = (i + 1) % ring.size();
            Vector2 a = ring[ip], b = ring[i], c = ring[in];
            if (Cross(b - a, c - b) <= 0.0f) continue; // reflex or flat
            bool empty = true;
            for (size_t j = 0; j < ring.size() && empty; ++j) {
                if (j == ip || j == i || j == in) continue;
                Vector2 p = ring[j];
                // Points on the triangle's border count as inside and block the ear as well.
                if (Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f)
                    empty = false;
            }
            if (!empty) continue;
            addTriangle(a, b, c);
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            // The erase shifted the indices and gave both neighbours new corners, so the search
            // starts again from the front.
            break;
        }
        if (!clipped) {
            // A self-crossing or degenerate outline has no ear left: fan what remains rather than lose it.
            for (size_t i = 1; i + 1 < ring.size(); ++i) addTriangle(ring[0], ring[i], ring[i + 1]);
            return out;
        }
        ++guard;
    }
    if (ring.size() == 3) addTriangle(ring[0], ring[1], ring[2]);
    return out;
}

} // namespace engine
