/*
 * Builds and caches the convex pieces of a 2D collider and answers bounds, point and overlap
 * queries from them. Each query goes through Shapes, which rebuilds only when the hash of scale,
 * offset and geometry changes, while position and angle are read fresh from WorldPose. Enabling
 * registers the collider with the 2D world; disabling, destroying or deleting it removes it.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Collider2D::~Collider2D() {
    if (m_world) m_world->Remove(this, false);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Disabled and doomed bodies are skipped, and the nearest remaining one, going upward, is
    // returned.
    for (const SceneObject* o = gameObject(); o; o = o->parent())
        for (Component* c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c); rb && rb->enabled() && !rb->IsDoomed()) return rb;
    return nullptr;
}

std::uint64_t Collider2D::ShapeKey() const {
    PhysicsHash h;
    Vector3 s = transform() ? transform()->lossyScale() : Vector3::one;
    h.Add(Vector2(s.x, s.y)).Add(offset);
    HashGeometry(h);
    return h.value();
}

const std::vector<Shape2D>& Collider2D::Shapes() const {
    std::uint64_t key = ShapeKey();
    // The flag marks the first build, since a stored key of 0 could also be a real hash. The
    // returned reference shows the cache itself, so its contents change with the next rebuild.
    if (!m_shapesBuilt || key != m_shapesKey) {
        m_shapes.clear();
        Vector3 s = transform() ? transform()->lossyScale() : Vector3::one;
        Vector2 scale(s.x, s.y);
        // A scale that is not finite leaves the list empty, and the key is still stored, so the
        // build is not retried until something changes.
        if (std::isfinite(scale.x) && std::isfinite(scale.y)) BuildShapes(scale, offset * scale, m_shapes);
        m_shapesKey = key;
        m_shapesBuilt = true;
    }
    return m_shapes;
}

Pose2D Collider2D::WorldPose() const {
    Pose2D pose;
    if (!transform()) return pose;
    Vector3 p = transform()->position();
    Vector3 right = transform()->rotation() * Vector3::right;
    pose.position = Vector2(p.x, p.y);
    // The angle is that of the object's x axis projected onto the plane: a quarter turn about z
    // sends it to (0, 1), giving pi/2. When the axis points along z the projection vanishes and
    // has no direction, so 0 is used.
    pose.angle = (std::fabs(right.x) + std::fabs(right.y) > 1e-6f) ? std::atan2(right.y, right.x) : 0.0f;
    pose.z = p.z;
    return pose;
}

Aabb2D Collider2D::WorldAabb() const {
    Aabb2D box;
    Pose2D pose = WorldPose();
    for (const auto& s : Shapes()) box.Add(Geometry2D::Bounds(s, pose));
    return box;
}

Bounds Collider2D::bounds() const {
    Aabb2D box = WorldAabb();
    Pose2D pose = WorldPose();
    Bounds b;
    // Without pieces there is no box to convert, so the result is a default Bounds centred on the
    // object.
    if (!box.Valid()) {
        b.center = Vector3(pose.position.x, pose.position.y, pose.z);
        return b;
    }
    b.SetMinMax(Vector3(box.min.x, box.min.y, pose.z), Vector3(box.max.x, box.max.y, pose.z));
    return b;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    Pose2D pose = WorldPose();
    // Moving the point into the collider's frame once spares transforming every piece.
    Vector2 local = pose.Inverse(point);
    for (const auto& s : Shapes())
        if (Geometry2D::ContainsPoint(s, local)) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    if (!other || other == this) return false;
    Pose2D pa = WorldPose(), pb = other->WorldPose();
    // Disjoint boxes rule out contact cheaply before each pair of pieces is tested.
    if (!WorldAabb().Overlaps(other->WorldAabb())) return false;
    for (const auto& a : Shapes())
        for (const auto& b : other->Shapes())
            if (Geometry2D::Overlap(a, pa, b, pb)) return true;
    return false;
}

void Collider2D::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) s->world2D().Add(this);
}

void Collider2D::OnDisable() {
    if (m_world) m_world->Remove(this);
}

void Collider2D::OnDestroy() {
    if (m_world) m_world->Remove(this);
    // Ignores are dropped even when the collider was not registered at this moment.
    if (PhysicsService* s = PhysicsService::Find()) s->world2D().ForgetIgnores(this);
}

} // namespace engine
