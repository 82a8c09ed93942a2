/*
 * Answers point, area and ray queries against the current runtime's 2D world, and passes settings
 * and collision rules on to it. Each query walks the world's colliders, drops those that Filter
 * refuses by layer, trigger setting or depth, and runs a geometric test on the rest. Overlap
 * results are ordered by depth and ray results by distance, and the single-result functions take
 * the first entry of the list. Depth is the z of a collider's pose, which the flat geometry
 * otherwise ignores. Nothing is cached, and without a world queries find nothing and setters have
 * no effect.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// The conditions common to the queries, gathered once per call so that each collider is judged by
// the same settings.
struct Filter {
    int mask;
    float minDepth;
    float maxDepth;
    bool triggers;

    bool Accepts(const Collider2D* c, float z) const {
        const SceneObject* o = c->gameObject();
        int layer = o ? o->layer : 0;
        // The range is checked first because shifting by a negative count or by 32 and more is
        // undefined.
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(mask) >> layer) & 1u)) return false;
        if (c->isTrigger && !triggers) return false;
        // The bounds may come in either order: 5 and 1 accept depths from 1 to 5, both included.
        float lo = std::fmin(minDepth, maxDepth), hi = std::fmax(minDepth, maxDepth);
        // NaN leaves its side open. With minDepth NaN and maxDepth 3, fmin and fmax both give 3,
        // and replacing the lower bound then accepts everything up to 3.
        if (std::isnan(minDepth)) lo = Mathf::NegativeInfinity;
        if (std::isnan(maxDepth)) hi = Mathf::Infinity;
        return z >= lo && z <= hi;
    }
};

Filter MakeFilter(PhysicsWorld2D& w, int mask, float minDepth, float maxDepth) {
    // Triggers follow the world's setting alone, as the 2D queries take no trigger argument of
    // their own.
    return Filter{mask, minDepth, maxDepth, w.queriesHitTriggers};
}

// Matches with their depth, sorted by depth, stable in enabling order.
template <class Test>
std::vector<Collider2D*> Collect(int mask, float minDepth, float maxDepth, Test&& test) {
    std::vector<Collider2D*> out;
    PhysicsWorld2D* w = Physics2D::World();
    if (!w) return out;
    Filter f = MakeFilter(*w, mask, minDepth, maxDepth);
    std::vector<std::pair<float, Collider2D*>> found;
    for (Collider2D* c : w->Colliders()) {
        // The pose is worked out once and serves both the depth filter and the test.
        Pose2D pose = c->WorldPose();
        if (!f.Accepts(c, pose.z)) continue;
        if (test(c, pose)) found.emplace_back(pose.z, c);
    }
    // Lowest z first. OverlapPoint, OverlapCircle and OverlapArea rely on this order when they
    // return the front element.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [z, c] : found) out.push_back(c);
    return out;
}

// The probe is already in world coordinates and so is paired with an identity pose, while the
// collider's shapes are local and need its own. The box comparison spares distant colliders the
// test of each shape.
bool OverlapsShape(const Collider2D* c, const Pose2D& pose, const Shape2D& probe, const Aabb2D& probeBox) {
    if (!c->WorldAabb().Overlaps(probeBox)) return false;
    Pose2D identity;
    for (const auto& s : c->Shapes())
        if (Geometry2D::Overlap(s, pose, probe, identity)) return true;
    return false;
}

// The entry of the ray into the collider, or distance 0 when it starts inside.
bool RayCollider(const Collider2D* c, const Pose2D& pose, Vector2 origin, Vector2 dir, float maxDistance,
                 bool startInside, RaycastHit2D& hit) {
    // This comes before the check of the direction, so a ray of no length can still report the
    // collider it stands in. Having no surface point to offer, such a hit uses the reversed
    // direction as its normal.
    if (startInside && c->OverlapPoint(origin)) {
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0.0f;
        return true;
    }
    if (dir.SqrMagnitude() < 1e-12f) return false;
    // Moving the ray into the collider's frame once is cheaper than moving each shape into the
    // world. The distance found there is used unchanged in world space, which requires a pose that
    // keeps lengths.
    Vector2 lo = pose.Inverse(origin), ld = pose.InverseRotation(dir);
    bool any = false;
    float best = maxDistance;
    Vector2 bestNormal;
    for (const auto& s : c->Shapes()) {
        float t = 0.0f;
        Vector2 n;
        // The best distance so far is also the limit for the next shape, so the search narrows as
        // it goes. The first hit is accepted even at exactly maxDistance; later ones must be
        // strictly nearer.
        if (Geometry2D::Raycast(s, lo, ld, best, t, n) && (!any || t < best)) {
            any = true;
            best = t;
            bestNormal = n;
        }
    }
    if (!any) return false;
    hit.distance = best;
    hit.point = origin + dir * best;
    // The normal was found in the collider's frame and has to be turned back, by rotation only
    // because it is a direction.
    hit.normal = pose.ApplyRotation(bestNormal);
    return true;
}

constexpr float UNBOUNDED = 1e7f; // how far an unbounded 2D ray looks

std::vector<RaycastHit2D> RayAll(Vector2 origin, Vector2 direction, float distance, int mask, float minDepth,
                                 float maxDepth, bool nearestOnly) {
    std::vector<RaycastHit2D> hits;
    PhysicsWorld2D* w = Physics2D::World();
    if (!w || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return hits;
    // An invalid distance becomes 0 instead of ending the query, so colliders around the origin
    // can still be found.
    if (std::isnan(distance) || distance < 0.0f) distance = 0.0f;
    // The geometry gets a finite reach even for an infinite distance, while the original distance
    // is kept for the fraction below.
    float reach = std::fmin(distance, UNBOUNDED);
    Vector2 dir = direction.Normalized();
    Filter f = MakeFilter(*w, mask, minDepth, maxDepth);
    std::vector<std::pair<float, RaycastHit2D>> found;
    for (Collider2D* c : w->Colliders()) {
        Pose2D pose = c->WorldPose();
        if (!f.Accepts(c, pose.z)) continue;
        RaycastHit2D hit;
        if (!RayCollider(c, pose, origin, dir, reach, w->queriesStartInColliders, hit)) continue;
        hit.collider = const_cast<Collider2D*>(c);
        hit.centroid = hit.point;
        // The share of the requested distance: a hit at 3 on a ray of 12 gives 0.25. For an
        // infinite or zero distance there is no meaningful share, and it is 0.
        hit.fraction = std::isfinite(distance) && distance > 0.0f ? hit.distance / distance : 0.0f;
        found.emplace_back(pose.z, hit);
    }
    // Ties are common, since each collider the ray starts in has distance 0. Among these the lower
    // z comes first, then the world's order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
    });
    for (auto& [z, h] : found) {
        hits.push_back(h);
        if (nearestOnly) break;
    }
    return hits;
}

// Sends a 3D ray through the 2D scene. Each collider counts as a flat figure in the plane at its
// own z; the ray is cut with that plane and the crossing point is tested against the collider.
std::vector<RaycastHit2D> RayIntersections(const Ray& ray, float distance, int mask, bool nearestOnly) {
    std::vector<RaycastHit2D> hits;
    PhysicsWorld2D* w = Physics2D::World();
    if (!w) return hits;
    if (std::isnan(distance) || distance < 0.0f) distance = 0.0f;
    Filter f = MakeFilter(*w, mask, Mathf::NegativeInfinity, Mathf::Infinity);
    // With a direction of unit length, t below is a distance in world units and can be compared
    // with the limit.
    Vector3 d = ray.direction.Normalized();
    std::vector<std::pair<float, RaycastHit2D>> found;
    for (Collider2D* c : w->Colliders()) {
        Pose2D pose = c->WorldPose();
        if (!f.Accepts(c, pose.z)) continue;
        float t = 0.0f;
        // A ray parallel to the planes crosses none of them. Only a collider at the ray's own
        // depth stays in play, with t at 0, so it is tested at the origin and not along the ray.
        if (std::fabs(d.z) < 1e-8f) {
            if (std::fabs(ray.origin.z - pose.z) > 1e-6f) continue;
        } else {
            // From (0, 0, -8) along (0.6, 0, 0.8), a collider at z 0 gives t = 8 / 0.8 = 10, and
            // the point tested is x 6, y 0.
            t = (pose.z - ray.origin.z) / d.z;
        }
        // Drops planes behind the origin; the negated form also drops a t that is NaN.
        if (!(t >= 0.0f) || t > distance) continue;
        Vector3 p = ray.origin + d * t;
        if (!c->OverlapPoint(Vector2(p.x, p.y))) continue;
        RaycastHit2D hit;
        hit.collider = c;
        hit.point = Vector2(p.x, p.y);
        hit.centroid = hit.point;
        hit.distance = t;
        hit.fraction = std::isfinite(distance) && distance > 0.0f ? t / distance : 0.0f;
        found.emplace_back(pose.z, hit);
    }
    // Nearest along the ray first, which need not be the lowest z: a ray running towards negative
    // z meets higher depths earlier.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second.distance < b.second.distance; });
    for (auto& [z, h] : found) {
        hits.push_back(h);
        if (nearestOnly) break;
    }
    return hits;
}

// A negative or non-finite radius becomes 0, which leaves a circle reduced to its centre.
Shape2D Circle(Vector2 p, float r) { return Shape2D::Circle(p, std::fmax(0.0f, std::isfinite(r) ? r : 0.0f)); }

// Any two opposite corners will do. (4, 1) and (0, 3) give the corners (0, 1), (4, 1), (4, 3), (0,
// 3), counter-clockwise with y upwards.
Shape2D Area(Vector2 a, Vector2 b) {
    Vector2 lo = Vector2::Min(a, b), hi = Vector2::Max(a, b);
    return Shape2D::Polygon({lo, Vector2(hi.x, lo.y), hi, Vector2(lo.x, hi.y)});
}

} // namespace

PhysicsWorld2D* Physics2D::World() {
    PhysicsService* s = PhysicsService::Current();
    return s ? &s->world2D() : nullptr;
}

// Without a world this gives the default of 9.81 downwards, and SetGravity has nowhere to store a
// value.
Vector2 Physics2D::gravity() {
    PhysicsWorld2D* w = World();
    return w ? w->gravity : Vector2(0.0f, -9.81f);
}
void Physics2D::SetGravity(Vector2 v) {
    if (PhysicsWorld2D* w = World()) w->gravity = v;
}
bool Physics2D::queriesHitTriggers() {
    PhysicsWorld2D* w = World();
    return w ? w->queriesHitTriggers : true;
}
void Physics2D::SetQueriesHitTriggers(bool v) {
    if (PhysicsWorld2D* w = World()) w->queriesHitTriggers = v;
}
// Decides whether RayAll reports a collider that already contains the origin; without a world it
// reads true.
bool Physics2D::queriesStartInColliders() {
    PhysicsWorld2D* w = World();
    return w ? w->queriesStartInColliders : true;
}
void Physics2D::SetQueriesStartInColliders(bool v) {
    if (PhysicsWorld2D* w = World()) w->queriesStartInColliders = v;
}
// Kept by the service, so neither this nor the setter asks for the world.
bool Physics2D::autoSimulation() {
    PhysicsService* s = PhysicsService::Current();
    return s ? s->autoSimulation2D : true;
}
void Physics2D::SetAutoSimulation(bool v) {
    if (PhysicsService* s = PhysicsService::Current()) s->autoSimulation2D = v;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int mask, float minDepth, float maxDepth) {
    // The collider's own point test takes the world point, so the pose is needed here only for the
    // depth filter.
    return Collect(mask, minDepth, maxDepth, [&](const Collider2D* c, const Pose2D&) { return c->OverlapPoint(point); });
}
Collider2D* Physics2D::OverlapPoint(Vector2 point, int mask, float minDepth, float maxDepth) {
    auto all = OverlapPointAll(point, mask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int mask, float minDepth,
                                                     float maxDepth) {
    Shape2D probe = Circle(point, radius);
    // The probe stays the same for the whole query, so its box is computed once, outside the test.
    Aabb2D box = Geometry2D::Bounds(probe, Pose2D{});
    return Collect(mask, minDepth, maxDepth,
                   [&](const Collider2D* c, const Pose2D& pose) { return OverlapsShape(c, pose, probe, box); });
}
Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int mask, float minDepth, float maxDepth) {
    auto all = OverlapCircleAll(point, radius, mask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapAreaAll(Vector2 a, Vector2 b, int mask, float minDepth, float maxDepth) {
    Shape2D probe = Area(a, b);
    Aabb2D box = Geometry2D::Bounds(probe, Pose2D{});
    return Collect(mask, minDepth, maxDepth,
                   [&](const Collider2D* c, const Pose2D& pose) { return OverlapsShape(c, pose, probe, box); });
}
Collider2D* Physics2D::OverlapArea(Vector2 a, Vector2 b, int mask, float minDepth, float maxDepth) {
    auto all = OverlapAreaAll(a, b, mask, minDepth, maxDepth);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int mask, float minDepth,
                                float maxDepth) {
    auto hits = RayAll(origin, direction, distance, mask, minDepth, maxDepth, true);
    // A miss yields a default-constructed hit rather than a separate flag.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int mask,
                                                float minDepth, float maxDepth) {
    return RayAll(origin, direction, distance, mask, minDepth, maxDepth, false);
}
// Fractions run along the segment, so a hit halfway gives 0.5. With equal end points only a
// collider containing the start can be reported, and only while queriesStartInColliders is on.
RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int mask, float minDepth, float maxDepth) {
    return Raycast(start, end - start, Vector2::Distance(start, end), mask, minDepth, maxDepth);
}
std::vector<RaycastHit2D> Physics2D::LinecastAll(Vector2 start, Vector2 end, int mask, float minDepth,
                                                 float maxDepth) {
    return RaycastAll(start, end - start, Vector2::Distance(start, end), mask, minDepth, maxDepth);
}

// The first collider along the ray; depth limits do not apply to this query.
RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int mask) {
    auto hits = RayIntersections(ray, distance, mask, true);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}
std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int mask) {
    return RayIntersections(ray, distance, mask, false);
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (PhysicsWorld2D* w = World()) w->IgnoreCollision(a, b, ignore);
}
bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    PhysicsWorld2D* w = World();
    return w && w->GetIgnoreCollision(a, b);
}
void Physics2D::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    if (PhysicsWorld2D* w = World()) w->IgnoreLayerCollision(l1, l2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int l1, int l2) {
    PhysicsWorld2D* w = World();
    return w && w->GetIgnoreLayerCollision(l1, l2);
}
// Null colliders are answered with false here and never reach the world.
bool Physics2D::IsTouching(const Collider2D* a, const Collider2D* b) {
    PhysicsWorld2D* w = World();
    return w && a && b && w->IsTouching(a, b);
}
void Physics2D::SyncTransforms() {
    if (PhysicsWorld2D* w = World()) w->SyncTransforms();
}
void Physics2D::Simulate(float step) {
    if (PhysicsWorld2D* w = World()) w->Step(step);
}

// Looked up through the collider at each call, so the answer is the body attached now, not the one
// at the time of the hit. A hit without a collider gives null.
Rigidbody2D* RaycastHit2D::rigidbody() const {
    Collider2D* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}
Transform* RaycastHit2D::transform() const {
    Collider2D* c = collider.Get();
    return c ? c->transform() : nullptr;
}

} // namespace engine
