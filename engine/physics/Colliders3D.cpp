// The shapes of the concrete 3D colliders: the world's rigid-body library gets a shape in world units for the
// collider's frame; rays and closest points are answered here.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Geometry3D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
// The absolute value lets a mirrored object keep a positive size: a scale of (-2, 1, 1) measures
// as (2, 1, 1). A collider without a transform counts as unscaled.
Vector3 ScaleOf(const Component* c) { return c->transform() ? Abs(c->transform()->lossyScale()) : Vector3::one; }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(float f) { return std::isfinite(f); }

// Returns the centre in world space and hands back the world rotation through the out parameter.
// Scale is not part of this frame, so callers must fold it into their extents or radius
// themselves.
Vector3 CenterFrame(const Component* c, const Vector3& center, Quaternion& rotation) {
    Transform* t = c->transform();
    rotation = t ? t->rotation() : Quaternion::identity;
    return t ? t->TransformPoint(center) : center;
}

Bounds BoundsOfPoints(const Vector3* pts, size_t n) {
    Bounds b;
    // An empty set answers default bounds, which also keeps pts[0] from being read.
    if (n == 0) return b;
    Vector3 lo = pts[0], hi = pts[0];
    for (size_t i = 1; i < n; ++i) {
        lo = Vector3::Min(lo, pts[i]);
        hi = Vector3::Max(hi, pts[i]);
    }
    b.SetMinMax(lo, hi);
    return b;
}

// The triangle store lives as long as the shape that reads it.
struct TriangleStore {
    std::unique_ptr<btTriangleMesh> triangles;
};
// The order of the bases matters: TriangleStore is built first, so the mesh exists when the Bullet
// base builds its tree from it, and it is destroyed last. Bullet keeps only a pointer to the mesh,
// so the store has to own it.
class OwnedTriangleMeshShape : private TriangleStore, public btBvhTriangleMeshShape {
public:
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : TriangleStore{std::move(mesh)}, btBvhTriangleMeshShape(TriangleStore::triangles.get(), true) {}
};

// In world units, around the hull's points. Bullet's default margin of 0.04 would visibly fatten
// small hulls.
constexpr float HULL_MARGIN = 0.005f;

} // namespace

// ---- box ----

Vector3 BoxCollider::WorldHalfExtents() const { return Vector3::Scale(Abs(size), ScaleOf(this)) * 0.5f; }

// A null result means there is no solid to simulate. A box with a zero side ends here, although
// RaycastWorld still accepts one flat axis. The flag is ignored because a box is already convex.
btCollisionShape* BoxCollider::CreateShape(bool) const {
    Vector3 h = WorldHalfExtents();
    if (!Finite(h) || !Finite(center) || h.x <= 0.0f || h.y <= 0.0f || h.z <= 0.0f) return nullptr;
    return new btBoxShape(btVector3(h.x, h.y, h.z));
}

float BoxCollider::Volume() const {
    Vector3 h = WorldHalfExtents();
    // Each side is twice its half extent, hence the 8: half extents (1, 1.5, 0.5) give 8 * 0.75 =
    // 6, the same as 2 * 3 * 1.
    return 8.0f * h.x * h.y * h.z;
}

bool BoxCollider::RaycastWorld(const Vector3& o, const Vector3& d, float maxDistance, RaycastHit& hit, bool) const {
    Vector3 h = WorldHalfExtents();
    // A box flat along one axis is a rectangle that rays hit (a plane target for pointer rays); flatter is nothing.
    const int flat = (h.x == 0.0f) + (h.y == 0.0f) + (h.z == 0.0f);
    // The comparison is negated so that NaN extents, for which every >= is false, are rejected as
    // well.
    if (!(h.x >= 0.0f && h.y >= 0.0f && h.z >= 0.0f) || flat > 1) return false;
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    float t = 0.0f;
    Vector3 n;
    if (!Geometry3D::RayBox(o, d, c, q, WorldHalfExtents(), t, n) || t > maxDistance) return false;
    if (flat == 1) {
        // Through the rectangle's face only: a ray along its plane grazes no surface.
        Vector3 axis;
        // Picks the axis with zero thickness, which is the rectangle's normal in the box's own
        // frame.
        axis[h.x == 0.0f ? 0 : h.y == 0.0f ? 1 : 2] = 1.0f;
        // A face normal is either parallel or perpendicular to the thin axis, so the dot product
        // is near 1 or near 0, and 0.5 separates the two despite rounding. The absolute value
        // accepts both sides of the rectangle.
        if (std::fabs(Vector3::Dot(n, q * axis)) < 0.5f) return false;
    }
    // The hit is written only after all tests have passed, so a miss leaves the caller's values
    // alone. The distance counts lengths of d, so it is in world units only when d is normalized.
    hit.distance = t;
    hit.point = o + d * t;
    hit.normal = n;
    return true;
}

Vector3 BoxCollider::ClosestPointWorld(const Vector3& p) const {
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    return Geometry3D::ClosestOnBox(c, q, WorldHalfExtents(), p);
}

Bounds BoxCollider::WorldBounds() const {
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    Vector3 h = WorldHalfExtents();
    Vector3 ext;
    // Rotates each half axis into the world and adds up the absolute components, which gives the
    // tightest axis-aligned box. A box with half extents of 1 turned 45 degrees about y gets 0.707
    // + 0.707 = 1.414 along x and z, and still 1 along y.
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 unit;
        unit[axis] = h[axis];
        ext += Abs(q * unit);
    }
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

// ---- sphere ----

float SphereCollider::WorldRadius() const {
    // A sphere stays round under uneven scale by following the largest axis: radius 0.5 with scale
    // (1, 3, 2) gives 1.5.
    Vector3 s = ScaleOf(this);
    return std::fabs(radius) * Mathf::Max({s.x, s.y, s.z});
}

btCollisionShape* SphereCollider::CreateShape(bool) const {
    float r = WorldRadius();
    // The centre is not stored in the shape, which ShapeFrame places, but a non-finite centre
    // would give it an unusable position.
    if (!Finite(r) || r <= 0.0f || !Finite(center)) return nullptr;
    return new btSphereShape(r);
}

float SphereCollider::Volume() const {
    float r = WorldRadius();
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

bool SphereCollider::RaycastWorld(const Vector3& o, const Vector3& d, float maxDistance, RaycastHit& hit,
                                  bool) const {
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    float t = 0.0f;
    Vector3 n;
    if (!Geometry3D::RaySphere(o, d, c, WorldRadius(), t, n) || t > maxDistance) return false;
    hit.distance = t;
    hit.point = o + d * t;
    hit.normal = n;
    return true;
}

Vector3 SphereCollider::ClosestPointWorld(const Vector3& p) const {
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    Vector3 d = p - c;
    float r = WorldRadius();
    // A point inside is its own closest point. That branch also catches p equal to c, where there
    // would be no direction to normalize.
    return d.SqrMagnitude() <= r * r ? p : c + d.Normalized() * r;
}

Bounds SphereCollider::WorldBounds() const {
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    float r = WorldRadius();
    return Bounds(c, Vector3(2 * r, 2 * r, 2 * r));
}

// ---- capsule ----

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& r) const {
    // Gives the centres of the two end caps and the radius in world units. The other capsule
    // methods build on this, so shape, rays and bounds agree.
    Quaternion q;
    Vector3 c = CenterFrame(this, center, q);
    Vector3 s = ScaleOf(this);
    int axis = Axis();
    // The radius follows the larger of the two scales across the capsule's axis, so the
    // cross-section stays circular. The scale along the axis affects only the height.
    float across = axis == 0 ? std::fmax(s.y, s.z) : axis == 1 ? std::fmax(s.x, s.z) : std::fmax(s.x, s.y);
    r = std::fabs(radius) * across;
    // The height includes both caps, so half is the distance from the centre to a cap's centre.
    // Radius 0.5 and height 2 give 1 - 0.5 = 0.5. With height 0.6 the fmax yields 0.5 - 0.5 = 0,
    // and the capsule becomes a sphere instead of getting a negative length.
    float half = std::fmax(r, std::fabs(height) * s[axis] * 0.5f) - r;
    Vector3 unit;
    unit[axis] = half;
    a = c - q * unit;
    b = c + q * unit;
}

btCollisionShape* CapsuleCollider::CreateShape(bool) const {
    Vector3 a, b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    float length = Vector3::Distance(a, b);
    if (!Finite(r) || r <= 0.0f || !Finite(length) || !Finite(a)) return nullptr;
    // Bullet has one capsule class per local axis, with plain btCapsuleShape along y. Each takes
    // the length between the cap centres, not the full height. The world rotation is left to
    // ShapeFrame.
    switch (Axis()) {
        case 0: return new btCapsuleShapeX(r, length);
        case 2: return new btCapsuleShapeZ(r, length);
        default: return new btCapsuleShape(r, length);
    }
}

float CapsuleCollider::Volume() const {
    Vector3 a, b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    // A cylinder between the cap centres plus one whole sphere for the two caps.
    return Mathf::PI * r * r * Vector3::Distance(a, b) + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

bool CapsuleCollider::RaycastWorld(const Vector3& o, const Vector3& d, float maxDistance, RaycastHit& hit,
                                   bool) const {
    Vector3 a, b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    float t = 0.0f;
    Vector3 n;
    if (!Geometry3D::RayCapsule(o, d, a, b, r, t, n) || t > maxDistance) return false;
    hit.distance = t;
    hit.point = o + d * t;
    hit.normal = n;
    return true;
}

Vector3 CapsuleCollider::ClosestPointWorld(const Vector3& p) const {
    Vector3 a, b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    // The nearest point on the segment reduces the rest to the sphere's case.
    Vector3 c = Geometry3D::ClosestOnSegment(a, b, p);
    Vector3 d = p - c;
    return d.SqrMagnitude() <= r * r ? p : c + d.Normalized() * r;
}

Bounds CapsuleCollider::WorldBounds() const {
    Vector3 a, b;
    float r = 0.0f;
    WorldSegment(a, b, r);
    Bounds box;
    box.SetMinMax(Vector3::Min(a, b) - Vector3(r, r, r), Vector3::Max(a, b) + Vector3(r, r, r));
    return box;
}

// ---- mesh ----

void MeshCollider::HashGeometry(PhysicsHash& h) const {
    // The mesh is identified by address and counters rather than by its vertex data, so an edit to
    // vertices is noticed through updateCount or vertexCount.
    h.Add(static_cast<const void*>(sharedMesh.get())).Add(convex);
    if (sharedMesh) h.Add(static_cast<std::uint64_t>(sharedMesh->updateCount())).Add(sharedMesh->vertexCount());
}

// A mesh has no centre offset and keeps the base class's frame, which CreateShape must remove from
// the world vertices again.
void MeshCollider::ShapeFrame(Vector3& position, Quaternion& rotation) const { Collider::ShapeFrame(position, rotation); }

// Rebuilds the cached world vertices and triangle indices when the mesh or any matrix element has
// changed. Methods that read m_world or m_triangles call this first, so the cost of a move falls
// on the next query.
void MeshCollider::Refresh() const {
    PhysicsHash h;
    HashGeometry(h);
    Matrix4x4 m = transform() ? transform()->localToWorldMatrix() : Matrix4x4::identity;
    for (int i = 0; i < 16; ++i) h.Add(m[i]);
    // A key of 0 never counts as a match, so a hash that happens to be 0 causes a rebuild rather
    // than a stale answer.
    if (h.value() == m_worldKey && m_worldKey != 0) return;
    // Stored before the null check, so a missing mesh is remembered as an empty cache too.
    m_worldKey = h.value();
    m_world.clear();
    m_triangles.clear();
    if (!sharedMesh) return;
    m_world.reserve(sharedMesh->vertices.size());
    for (const auto& v : sharedMesh->vertices) m_world.push_back(m.MultiplyPoint3x4(v));
    std::vector<int> tris = sharedMesh->triangles();
    int n = static_cast<int>(m_world.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        if (tris[i] >= 0 && tris[i] < n && tris[i + 1] >= 0 && tris[i + 1] < n && tris[i + 2] >= 0 && tris[i + 2] < n)
            m_triangles.insert(m_triangles.end(), {tris[i], tris[i + 1], tris[i + 2]});
        else
            m_triangles.insert(m_triangles.end(), {0, 0, 0}); // keeps triangle numbers in step with the mesh
}

btCollisionShape* MeshCollider::CreateShape(bool asConvex) const {
    Refresh();
    if (m_world.empty()) return nullptr;
    Vector3 p;
    Quaternion q;
    ShapeFrame(p, q);
    Quaternion inv = Quaternion::Inverse(q);
    // Undoes only position and rotation, so scale stays baked into the points. With the object at
    // x = 10, unrotated and scaled by 2, a vertex at x = 1 is at 12 in the world and at 2 in the
    // shape.
    auto local = [&](int i) {
        Vector3 v = inv * (m_world[static_cast<size_t>(i)] - p);
        return btVector3(v.x, v.y, v.z);
    };
    if (convex || asConvex) {
        auto* hull = new btConvexHullShape();
        // Passing false puts off the bounding box update, which would otherwise run for each
        // point; recalcLocalAabb then does it once.
        for (int i = 0; i < static_cast<int>(m_world.size()); ++i) hull->addPoint(local(i), false);
        hull->recalcLocalAabb();
        hull->setMargin(HULL_MARGIN);
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    int count = 0;
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        // Skips the (0, 0, 0) placeholders from Refresh, along with any triangle that repeats one
        // index three times.
        if (m_triangles[i] == m_triangles[i + 1] && m_triangles[i] == m_triangles[i + 2]) continue;
        mesh->addTriangle(local(m_triangles[i]), local(m_triangles[i + 1]), local(m_triangles[i + 2]), false);
        ++count;
    }
    // A tree needs at least one triangle, so a mesh without usable ones gets no shape.
    if (count == 0) return nullptr;
    auto* shape = new OwnedTriangleMeshShape(std::move(mesh));
    shape->setMargin(0.0f);
    return shape;
}

float MeshCollider::Volume() const {
    // Uses the volume of the world bounding box as an estimate, which is at least that of the mesh
    // inside it. The floor of 1e-6 keeps a flat mesh from answering zero.
    Bounds b = WorldBounds();
    Vector3 s = b.size();
    return std::fmax(1e-6f, s.x * s.y * s.z);
}

bool MeshCollider::RaycastWorld(const Vector3& o, const Vector3& d, float maxDistance, RaycastHit& hit,
                                bool backfaces) const {
    Refresh();
    bool found = false;
    // Starting at maxDistance lets one comparison enforce both the range and the nearest hit. At
    // equal distance the later triangle wins. The triangles are tested even when the collider is
    // convex.
    float best = maxDistance;
    size_t bestTriangle = 0;
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        const Vector3& a = m_world[static_cast<size_t>(m_triangles[i])];
        const Vector3& b = m_world[static_cast<size_t>(m_triangles[i + 1])];
        const Vector3& c = m_world[static_cast<size_t>(m_triangles[i + 2])];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // Drops slivers and the (0, 0, 0) placeholders, whose cross product is zero and could not
        // be normalized.
        if (n.SqrMagnitude() < 1e-20f) continue;
        // Front faces run clockwise as seen from the side they face: their normal, in this left-handed frame, is
        // the cross product above, so a front face is met against its normal.
        bool front = Vector3::Dot(n, d) < 0.0f;
        if (!front && !backfaces) continue;
        float t = 0.0f, u = 0.0f, v = 0.0f;
        if (!Geometry3D::RayTriangle(o, d, a, b, c, t, u, v) || t > best) continue;
        found = true;
        best = t;
        hit.distance = t;
        hit.point = o + d * t;
        n = n.Normalized();
        // The reported normal always faces against the ray, so a back face answers with its normal
        // reversed.
        hit.normal = front ? n : -n;
        // Placeholders keep this number equal to the mesh's own: i = 6 is triangle 2 even if
        // triangle 1 was invalid.
        hit.triangleIndex = static_cast<int>(i / 3);
        hit.barycentricCoordinate = Vector3(1.0f - u - v, u, v);
        bestTriangle = i;
    }
    // Looked up once for the winning triangle rather than at every improvement.
    if (found) hit.textureCoord = TextureCoordAt(bestTriangle, hit.barycentricCoordinate);
    return found;
}

Vector2 MeshCollider::TextureCoordAt(size_t firstIndex, const Vector3& weights) const {
    // A mesh without one texture coordinate per vertex has none to give.
    if (!sharedMesh || sharedMesh->uv.size() != m_world.size()) return Vector2(0.0f, 0.0f);
    const std::vector<Vector2>& uv = sharedMesh->uv;
    const Vector2& a = uv[static_cast<size_t>(m_triangles[firstIndex])];
    const Vector2& b = uv[static_cast<size_t>(m_triangles[firstIndex + 1])];
    const Vector2& c = uv[static_cast<size_t>(m_triangles[firstIndex + 2])];
    // The weights add up to 1, so this blends the three corners' coordinates at the hit point.
    return a * weights.x + b * weights.y + c * weights.z;
}

Vector3 MeshCollider::ClosestPointWorld(const Vector3& p) const {
    Refresh();
    // Stays the answer when there are no triangles. Otherwise the result lies on the surface, even
    // for a point inside a closed mesh, unlike the sphere and capsule, which return such a point
    // unchanged.
    Vector3 best = p;
    float bestD = Mathf::Infinity;
    for (size_t i = 0; i + 2 < m_triangles.size(); i += 3) {
        Vector3 c = Geometry3D::ClosestOnTriangle(m_world[static_cast<size_t>(m_triangles[i])],
                                                  m_world[static_cast<size_t>(m_triangles[i + 1])],
                                                  m_world[static_cast<size_t>(m_triangles[i + 2])], p);
        float d = (c - p).SqrMagnitude();
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

Bounds MeshCollider::WorldBounds() const {
    Refresh();
    if (m_world.empty()) {
        Bounds b;
        // Without vertices the bounds keep their default extents, placed at the object.
        b.center = transform() ? transform()->position() : Vector3::zero;
        return b;
    }
    return BoundsOfPoints(m_world.data(), m_world.size());
}

// Shape frames of the centred colliders.
void BoxCollider::ShapeFrame(Vector3& position, Quaternion& rotation) const {
    // The call fills rotation by reference while its result becomes the position.
    position = CenterFrame(this, center, rotation);
}
void SphereCollider::ShapeFrame(Vector3& position, Quaternion& rotation) const {
    position = CenterFrame(this, center, rotation);
}
void CapsuleCollider::ShapeFrame(Vector3& position, Quaternion& rotation) const {
    position = CenterFrame(this, center, rotation);
}

} // namespace engine
