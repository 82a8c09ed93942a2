/*
 * Answers ray and overlap queries against the current runtime's 3D world and passes settings and
 * collision rules on to it. The ray functions all end in Cast, which filters the world's colliders
 * by trigger setting, layer and bounding box before asking each one for an exact hit, then sorts
 * by distance. The overlap functions build a temporary collision shape and leave the search to the
 * world. No state is kept here: each call looks up the world again, and without one queries come
 * back empty and setters do nothing.
 */
#include "engine/physics/Physics.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// A collider without an object counts as layer 0. The range test comes before the shift, which is
// undefined for a negative count or one of 32 and more; the cast keeps a mask of -1 from being
// shifted as a signed number.
bool LayerIn(const Collider* c, int mask) {
    int layer = c->gameObject() ? c->gameObject()->layer : 0;
    return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

std::vector<RaycastHit> Cast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                             QueryTriggerInteraction triggers, bool nearestOnly) {
    std::vector<RaycastHit> hits;
    PhysicsWorld3D* w = Physics::World();
    Vector3 dir = direction.Normalized();
    // A normalized direction has a squared length of about 1, so a value under 0.5 means there was
    // no usable direction. An infinite distance is allowed.
    if (!w || dir.SqrMagnitude() < 0.5f || std::isnan(maxDistance) || maxDistance < 0.0f) return hits;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return hits;
    // The trigger setting is resolved once, so the whole cast works with one answer.
    bool seeTriggers = w->SeesTriggers(triggers);
    Ray ray(origin, dir);
    for (Collider* c : w->Colliders()) {
        if (c->isTrigger && !seeTriggers) continue;
        if (!LayerIn(c, mask)) continue;
        // The box of the collider first: most colliders are far from most rays.
        Bounds box = c->bounds();
        // A flat collider can have a box without thickness, which rounding could make the ray
        // miss; the small margin prevents that.
        box.Expand(1e-4f);
        float enter = 0.0f;
        // An origin within the box proves nothing about the shape, which may still lie ahead, so
        // such a collider goes on to the exact test.
        if (!box.Contains(origin) && (!box.IntersectRay(ray, enter) || enter > maxDistance)) continue;
        RaycastHit hit;
        if (c->Raycast(ray, hit, maxDistance)) hits.push_back(hit);
    }
    // The stable sort leaves hits at equal distance in the world's collider order, so repeated
    // queries agree on the first one.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // Asking for the nearest hit shortens the result, not the work: every collider has been
    // considered by now.
    if (nearestOnly && hits.size() > 1) hits.resize(1);
    return hits;
}

} // namespace

PhysicsWorld3D* Physics::World() {
    PhysicsService* s = PhysicsService::Current();
    return s ? &s->world3D() : nullptr;
}

// Without a world the usual gravity of 9.81 downwards is reported, and a value set in that state
// is dropped.
Vector3 Physics::gravity() {
    PhysicsWorld3D* w = World();
    return w ? w->gravity : Vector3(0.0f, -9.81f, 0.0f);
}
void Physics::SetGravity(const Vector3& v) {
    if (PhysicsWorld3D* w = World()) w->gravity = v;
}
bool Physics::queriesHitTriggers() {
    PhysicsWorld3D* w = World();
    return w ? w->queriesHitTriggers : true;
}
void Physics::SetQueriesHitTriggers(bool v) {
    if (PhysicsWorld3D* w = World()) w->queriesHitTriggers = v;
}
// Without a world this reads false, whereas queriesHitTriggers reads true.
bool Physics::queriesHitBackfaces() {
    PhysicsWorld3D* w = World();
    return w && w->queriesHitBackfaces;
}
void Physics::SetQueriesHitBackfaces(bool v) {
    if (PhysicsWorld3D* w = World()) w->queriesHitBackfaces = v;
}
// The flag belongs to the service rather than the world, so reading or setting it does not bring a
// world into being.
bool Physics::autoSimulation() {
    PhysicsService* s = PhysicsService::Current();
    return s ? s->autoSimulation3D : true;
}
void Physics::SetAutoSimulation(bool v) {
    if (PhysicsService* s = PhysicsService::Current()) s->autoSimulation3D = v;
}

bool Physics::Raycast(const Vector3& o, const Vector3& d, float maxDistance, int mask, QTI t) {
    return !Cast(o, d, maxDistance, mask, t, true).empty();
}
// On a miss the caller's hit keeps its former content, so it may be read only after a true result.
bool Physics::Raycast(const Vector3& o, const Vector3& d, RaycastHit& hit, float maxDistance, int mask, QTI t) {
    auto hits = Cast(o, d, maxDistance, mask, t, true);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}
bool Physics::Raycast(const Ray& ray, float maxDistance, int mask, QTI t) {
    return Raycast(ray.origin, ray.direction, maxDistance, mask, t);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int mask, QTI t) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, t);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int mask, QTI t) {
    return Cast(ray.origin, ray.direction, maxDistance, mask, t, false);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& o, const Vector3& d, float maxDistance, int mask, QTI t) {
    return Cast(o, d, maxDistance, mask, t, false);
}
// Cast normalizes the difference, so the length has to be passed separately as the limit. Equal
// end points leave no direction and report no hit.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int mask, QTI t) {
    return Raycast(start, end - start, hit, Vector3::Distance(start, end), mask, t);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& p, float radius, int mask, QTI t) {
    PhysicsWorld3D* w = World();
    // Written as a negation so that NaN is refused together with negative radii.
    if (!w || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    // A radius of 0 is valid and becomes a tiny ball, which makes the query a point test.
    btSphereShape probe(std::max(radius, 1e-6f));
    return w->Overlap(probe, p, Quaternion::identity, mask, t);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& c, const Vector3& h, const Quaternion& q, int mask, QTI t) {
    PhysicsWorld3D* w = World();
    // One test covers three components, since a NaN or an infinity in any of them makes the sum
    // non-finite.
    if (!w || !std::isfinite(h.x + h.y + h.z)) return {};
    // The shape takes half extents. Negative ones count by their size, and a flat box gets a
    // minimal thickness.
    btBoxShape probe(btVector3(std::max(std::fabs(h.x), 1e-6f), std::max(std::fabs(h.y), 1e-6f),
                               std::max(std::fabs(h.z), 1e-6f)));
    return w->Overlap(probe, c, q, mask, t);
}

bool Physics::CheckSphere(const Vector3& p, float radius, int mask, QTI t) {
    return !OverlapSphere(p, radius, mask, t).empty();
}
bool Physics::CheckBox(const Vector3& c, const Vector3& h, const Quaternion& q, int mask, QTI t) {
    return !OverlapBox(c, h, q, mask, t).empty();
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (PhysicsWorld3D* w = World()) w->IgnoreCollision(a, b, ignore);
}
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    PhysicsWorld3D* w = World();
    return w && w->GetIgnoreCollision(a, b);
}
void Physics::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    if (PhysicsWorld3D* w = World()) w->IgnoreLayerCollision(l1, l2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int l1, int l2) {
    PhysicsWorld3D* w = World();
    return w && w->GetIgnoreLayerCollision(l1, l2);
}
// A null collider on either side gives false before the world is asked.
bool Physics::IsTouching(const Collider* a, const Collider* b) {
    PhysicsWorld3D* w = World();
    return w && a && b && w->IsTouching(a, b);
}
void Physics::SyncTransforms() {
    if (PhysicsWorld3D* w = World()) w->SyncTransforms();
}
// Steps the world whether or not autoSimulation is on; the flag is not consulted here.
void Physics::Simulate(float step) {
    if (PhysicsWorld3D* w = World()) w->Step(step);
}

} // namespace engine
