/*
 * Ties a 3D collider to the physics world and answers queries about that collider alone. Enabling
 * it registers it with the world, while disabling, destroying or deleting it takes it out again
 * through m_world. The geometry comes from the virtual methods of the concrete colliders, and the
 * code here checks input and fills in results around them.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Collider::~Collider() {
    if (m_world) m_world->Remove(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object and the first usable body wins; a disabled or
    // doomed body is passed over, so one further up can still carry the collider.
    for (const SceneObject* o = gameObject(); o; o = o->parent())
        for (Component* c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && rb->enabled() && !rb->IsDoomed()) return rb;
    return nullptr;
}

std::uint64_t Collider::ShapeKey() const {
    PhysicsHash h;
    // Position and rotation stay out of the key, because they place the shape without altering it.
    h.Add(transform() ? transform()->lossyScale() : Vector3::one);
    HashGeometry(h);
    return h.value();
}

void Collider::ShapeFrame(Vector3& position, Quaternion& rotation) const {
    position = transform() ? transform()->position() : Vector3::zero;
    rotation = transform() ? transform()->rotation() : Quaternion::identity;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 dir = ray.direction.Normalized();
    // A normalised direction has a squared length near 1, so less than 0.5 means there was no
    // usable direction. NaN needs its own test because it would pass both distance comparisons.
    if (dir.SqrMagnitude() < 0.5f || std::isnan(maxDistance) || maxDistance < 0.0f) return false;
    RaycastHit found;
    bool backfaces = m_world ? m_world->queriesHitBackfaces : false;
    if (!RaycastWorld(ray.origin, dir, maxDistance, found, backfaces) || found.distance > maxDistance) return false;
    found.collider = const_cast<Collider*>(this);
    // The caller's hit is written only on success and keeps its old contents on a miss.
    hit = found;
    return true;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const { return ClosestPointWorld(position); }

void Collider::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) s->world3D().Add(this);
}
void Collider::OnDisable() {
    if (m_world) m_world->Remove(this);
}
void Collider::OnDestroy() {
    if (m_world) m_world->Remove(this);
    // This stands outside the m_world check, so a collider that was already disabled is forgotten
    // too.
    if (PhysicsService* s = PhysicsService::Find()) s->world3D().ForgetIgnores(this);
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

SceneObject* Collision::gameObject() const {
    Collider* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

} // namespace engine
