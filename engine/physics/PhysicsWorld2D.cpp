/*
 * Keeps a Box2D world in line with the scene's 2D colliders, bodies and joints and reports their
 * contacts. Before a step, SyncTransforms pushes settings and moved transforms into Box2D,
 * rebuilding fixtures or joints only when the hash describing them changes; afterwards WriteBack
 * copies body poses to the transforms. Solid contacts come from Box2D, while triggers have no
 * fixtures and are tested geometrically. Both go to the tracker, whose events Dispatch delivers
 * last, when the step no longer walks its lists. Components hold raw pointers to Box2D objects, so
 * destroying such an object must also clear the pointer.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactHandlers.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

b2Vec2 B2(Vector2 v) { return b2Vec2(v.x, v.y); }
Vector2 V2(const b2Vec2& v) { return Vector2(v.x, v.y); }

// Relies on SyncCollider having stored the collider in the fixture's user data.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Compares within 1e-6 units and 1e-4 degrees, and ignores z. DeltaAngle takes the short way
// round, so angles of pi and -pi count as the same pose.
bool SamePose(const Pose2D& a, const Pose2D& b) {
    return std::fabs(a.position.x - b.position.x) <= 1e-6f && std::fabs(a.position.y - b.position.y) <= 1e-6f &&
           std::fabs(Mathf::DeltaAngle(a.angle * Mathf::Rad2Deg, b.angle * Mathf::Rad2Deg)) <= 1e-4f;
}

// Box2D's polygons need 3 to 8 vertices that do not weld together and a positive area.
bool UsablePolygon(const std::vector<b2Vec2>& pts) {
    if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j)
            if (b2DistanceSquared(pts[i], pts[j]) < weld * weld) return false;
    // Twice the signed area, so corners must run counter-clockwise; a clockwise piece sums to a
    // negative value and is refused. The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 +
    // 0 = 2, hence an area of 1.
    float area = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i) area += b2Cross(pts[i], pts[(i + 1) % pts.size()]);
    return area * 0.5f > 1e-5f;
}

bool BodyCanTrigger(const Rigidbody2D* rb) {
    return rb && rb->simulated && rb->bodyType != RigidbodyType2D::Static && rb->Body();
}

} // namespace

// Box2D asks this before it lets two fixtures form a contact, which is how ignored pairs and
// layers take effect. A fixture without a collider touches nothing.
class PhysicsWorld2D::Filter : public b2ContactFilter {
public:
    explicit Filter(PhysicsWorld2D& w) : m_world(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        return ca && cb && m_world.MayTouch(ca, cb);
    }

private:
    PhysicsWorld2D& m_world;
};

// Folds another contact of the same pair into this record, as a collider may own several fixtures.
// Points and separations add up, but normal and velocity stay those of the first record that
// brought points. With sameOrder false the two colliders were swapped, so a normal of (0, 1) is
// taken over as (0, -1).
void PhysicsWorld2D::ContactData::Merge(const ContactData& other, bool sameOrder) {
    bool hadPoints = !points.empty();
    points.insert(points.end(), other.points.begin(), other.points.end());
    separations.insert(separations.end(), other.separations.begin(), other.separations.end());
    if (!hadPoints) {
        normal = sameOrder ? other.normal : -other.normal;
        relativeVelocity = sameOrder ? other.relativeVelocity : -other.relativeVelocity;
    }
}

PhysicsWorld2D::PhysicsWorld2D() : m_world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
    m_filter = std::make_unique<Filter>(*this);
    // Box2D keeps only the raw pointer, so the filter has to live as long as the world steps.
    m_world->SetContactFilter(m_filter.get());
    b2BodyDef def;
    // A default body definition is static. This body has no fixtures and serves as the other end
    // of joints that have no connected body.
    m_ground = m_world->CreateBody(&def);
}

// Only the components' pointers are cleared here; the b2World frees its bodies, fixtures and
// joints itself when it is deleted.
PhysicsWorld2D::~PhysicsWorld2D() {
    // Components that outlive the world (they should not) must not reach back into it.
    for (auto* c : m_colliders) {
        c->m_world = nullptr;
        c->m_fixtures.clear();
        c->m_ownBody = nullptr;
        c->m_attached = nullptr;
    }
    for (auto* rb : m_bodies) {
        rb->m_world = nullptr;
        rb->m_body = nullptr;
    }
    for (auto* j : m_joints) {
        j->m_world = nullptr;
        j->m_joint = nullptr;
    }
}

Pose2D PhysicsWorld2D::PoseOf(const Component* c) {
    Pose2D pose;
    Transform* t = c->transform();
    if (!t) return pose;
    Vector3 p = t->position();
    // The angle is that of the rotated right axis projected onto the XY plane. A quarter turn
    // about z gives (0, 1, 0) and so pi/2; if the axis points along z, nothing is left to measure
    // and the angle is 0.
    Vector3 right = t->rotation() * Vector3::right;
    pose.position = Vector2(p.x, p.y);
    pose.angle = (std::fabs(right.x) + std::fabs(right.y) > 1e-6f) ? std::atan2(right.y, right.x) : 0.0f;
    pose.z = p.z;
    return pose;
}

// ---- registry ----

void PhysicsWorld2D::Add(Collider2D* c) {
    if (c->m_world == this) return;
    c->m_world = this;
    c->m_order = m_nextOrder++;
    // Zero marks that nothing is built yet; the fixtures are made by the next SyncCollider, not
    // here.
    c->m_fixtureKey = 0;
    c->m_attached = nullptr;
    c->m_lastLayer = c->gameObject() ? c->gameObject()->layer : 0;
    m_colliders.push_back(c);
}

void PhysicsWorld2D::Remove(Collider2D* c, bool notify) {
    if (c->m_world != this) return;
    // The tracker must forget the pairs even when nobody is to be told, so notify only empties the
    // event list. The events go out at the very end, when the collider is already unlinked and
    // handlers see a finished removal.
    auto events = m_tracker.Drop(c);
    if (!notify) events.clear();
    DestroyFixtures(c);
    std::erase(m_colliders, c);
    c->m_world = nullptr;
    // A body asleep on top of the removed collider would otherwise stay hanging in the air.
    WakeAll();
    Dispatch(events);
}

void PhysicsWorld2D::Add(Rigidbody2D* rb) {
    if (rb->m_world == this) return;
    rb->m_world = this;
    b2BodyDef def;
    // Only a starting value: SyncBody below sets the type the component asks for.
    def.type = b2_dynamicBody;
    Pose2D pose = PoseOf(rb);
    def.position = B2(pose.position);
    def.angle = pose.angle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
    rb->m_body = m_world->CreateBody(&def);
    // Clearing the flag makes SyncBody take the transform's pose without comparing, and the zero
    // key makes SyncMass compute the mass.
    rb->m_synced = false;
    rb->m_massKey = 0;
    m_bodies.push_back(rb);
    SyncBody(rb);
    SyncMass(rb);
}

void PhysicsWorld2D::Remove(Rigidbody2D* rb) {
    if (rb->m_world != this) return;
    if (rb->m_body) {
        // DestroyBody would free the attached joints and fixtures by itself and leave the
        // components with dangling pointers, so both are released through their owners first. The
        // colliders stay registered and get new fixtures at the next sync.
        DestroyJointsOf(rb->m_body);
        for (auto* c : m_colliders)
            if (c->m_attached == rb) DestroyFixtures(c);
        m_world->DestroyBody(rb->m_body);
        rb->m_body = nullptr;
    }
    std::erase(m_bodies, rb);
    rb->m_world = nullptr;
    WakeAll();
}

void PhysicsWorld2D::Add(Joint2D* j) {
    if (j->m_world == this) return;
    j->m_world = this;
    j->m_joint = nullptr;
    m_joints.push_back(j);
}

void PhysicsWorld2D::Remove(Joint2D* j) {
    if (j->m_world != this) return;
    DestroyJoint(j);
    std::erase(m_joints, j);
    j->m_world = nullptr;
}

// All fixtures of one collider sit on the same body, so the first one is enough to find it. Box2D
// recomputes the body's mass when a fixture goes, which overwrites a mass set by hand; zeroing the
// mass key makes SyncMass apply it again.
void PhysicsWorld2D::DestroyFixtures(Collider2D* c) {
    if (!c->m_fixtures.empty()) {
        b2Body* body = c->m_fixtures.front()->GetBody();
        for (auto* f : c->m_fixtures) body->DestroyFixture(f);
        c->m_fixtures.clear();
        if (c->m_attached) c->m_attached->m_massKey = 0;
    }
    if (c->m_ownBody) {
        m_world->DestroyBody(c->m_ownBody);
        c->m_ownBody = nullptr;
    }
    c->m_attached = nullptr;
    c->m_fixtureKey = 0;
}

void PhysicsWorld2D::DestroyJoint(Joint2D* j) {
    if (j->m_joint) m_world->DestroyJoint(j->m_joint);
    j->m_joint = nullptr;
    j->m_key = 0;
}

// DestroyJoint clears the joint's pointer but leaves m_joints alone, so the loop can go on while
// joints are destroyed.
void PhysicsWorld2D::DestroyJointsOf(b2Body* body) {
    for (auto* j : m_joints)
        if (j->m_joint && (j->m_joint->GetBodyA() == body || j->m_joint->GetBodyB() == body)) DestroyJoint(j);
}

void PhysicsWorld2D::WakeAll() {
    for (b2Body* b = m_world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
}

// ---- ignoring ----

void PhysicsWorld2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    if (!a || !b || a == b) return;
    // The pair is stored by instance id and so does not depend on fixtures, which may be rebuilt
    // at any sync. Refilter makes Box2D ask the filter again for contacts that exist already.
    m_ignores.SetPair(a->GetInstanceID(), b->GetInstanceID(), ignore);
    for (auto* f : a->m_fixtures) f->Refilter();
    for (auto* f : b->m_fixtures) f->Refilter();
}

bool PhysicsWorld2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const {
    if (!a || !b) return false;
    return m_ignores.PairIgnored(a->GetInstanceID(), b->GetInstanceID());
}

void PhysicsWorld2D::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    if (!m_ignores.SetLayers(l1, l2, ignore)) return;
    for (auto* c : m_colliders)
        for (auto* f : c->m_fixtures) f->Refilter();
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int l1, int l2) const {
    return m_ignores.LayersIgnored(l1, l2);
}

void PhysicsWorld2D::ForgetIgnores(const Collider2D* c) {
    m_ignores.Forget(c->GetInstanceID());
}

// The one rule for both kinds of contact: the Box2D filter and CollectTriggers both ask here. A
// collider without a game object counts as layer 0.
bool PhysicsWorld2D::MayTouch(const Collider2D* a, const Collider2D* b) const {
    int la = a->gameObject() ? a->gameObject()->layer : 0, lb = b->gameObject() ? b->gameObject()->layer : 0;
    if (GetIgnoreLayerCollision(la, lb)) return false;
    return !GetIgnoreCollision(a, b);
}

bool PhysicsWorld2D::IsTouching(const Collider2D* a, const Collider2D* b) const {
    return m_tracker.Touching(a, b, false) || m_tracker.Touching(a, b, true);
}

// ---- sync ----

void PhysicsWorld2D::SyncBody(Rigidbody2D* rb) {
    b2Body* b = rb->m_body;
    if (!b) return;
    b2BodyType type = rb->bodyType == RigidbodyType2D::Static      ? b2_staticBody
                      : rb->bodyType == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                   : b2_dynamicBody;
    if (b->GetType() != type) {
        b->SetType(type);
        // Changing the type makes Box2D reset the mass data, so the chosen mass has to be applied
        // again.
        rb->m_massKey = 0;
    }
    if (b->IsEnabled() != rb->simulated) b->SetEnabled(rb->simulated);
    // A sleeping body must notice a change of its settings.
    float linear = std::isfinite(rb->drag) ? std::max(0.0f, rb->drag) : 0.0f;
    // Values Box2D cannot work with are replaced: a drag of -2 or NaN becomes 0, and a non-finite
    // gravity scale becomes 1.
    float angular = std::isfinite(rb->angularDrag) ? std::max(0.0f, rb->angularDrag) : 0.0f;
    float gravityScale = std::isfinite(rb->gravityScale) ? rb->gravityScale : 1.0f;
    bool fixedRotation = (rb->constraints & RigidbodyConstraints2D_FreezeRotation) != 0;
    // The settings are written only on a real change, because waking the body at every sync would
    // never let it fall asleep.
    if (b->GetLinearDamping() != linear || b->GetAngularDamping() != angular || b->GetGravityScale() != gravityScale ||
        b->IsFixedRotation() != fixedRotation) {
        b->SetLinearDamping(linear);
        b->SetAngularDamping(angular);
        b->SetGravityScale(gravityScale);
        if (b->IsFixedRotation() != fixedRotation) b->SetFixedRotation(fixedRotation);
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
    }
    Pose2D pose = PoseOf(rb);
    Pose2D synced{rb->m_syncedPosition, rb->m_syncedAngle, 0.0f};
    // A transform that differs from the last synced pose was moved by something other than the
    // simulation, so the body is teleported there. A pose with non-finite numbers is not handed to
    // Box2D, and the body keeps its place.
    if (!rb->m_synced || !SamePose(pose, synced)) {
        if (std::isfinite(pose.position.x) && std::isfinite(pose.position.y) && std::isfinite(pose.angle)) {
            b->SetTransform(B2(pose.position), pose.angle);
            b->SetAwake(true);
        }
        rb->m_syncedPosition = pose.position;
        rb->m_syncedAngle = pose.angle;
        rb->m_synced = true;
    }
}

// Rebuilds the fixtures when the key or the attached body changes. A collider without a body hangs
// on a static body of its own, whose position is not part of the key, so moving it only shifts
// that body.
void PhysicsWorld2D::SyncCollider(Collider2D* c) {
    Rigidbody2D* rb = c->attachedRigidbody();
    if (rb && (rb->m_world != this || !rb->m_body)) rb = nullptr;
    Pose2D pose = PoseOf(c);
    Pose2D frame; // the pieces' frame relative to the body that carries them
    PhysicsHash h;
    h.Add(c->ShapeKey()).Add(static_cast<const void*>(rb)).Add(c->isTrigger).Add(c->density);
    // Hashing the values as well as the pointer lets an edit to a shared material reach the
    // fixtures.
    if (auto* m = c->sharedMaterial.get()) h.Add(static_cast<const void*>(m)).Add(m->friction).Add(m->bounciness);
    if (rb) {
        // The pose relative to the body is hashed, so the collider follows its body's motion
        // without that motion counting as a change.
        frame = PoseOf(rb).Relative(pose);
        h.Add(frame.position).Add(frame.angle);
    }
    std::uint64_t key = h.value();
    int layer = c->gameObject() ? c->gameObject()->layer : 0;
    // The layer affects only who may touch, so asking the filter again is enough and no fixture is
    // rebuilt for it.
    if (layer != c->m_lastLayer) {
        c->m_lastLayer = layer;
        for (auto* f : c->m_fixtures) f->Refilter();
    }

    if (key != c->m_fixtureKey || rb != c->m_attached) {
        DestroyFixtures(c);
        c->m_attached = rb;
        c->m_fixtureKey = key;
        // Triggers get no fixtures at all, which keeps them out of the solver; CollectTriggers
        // tests their shapes directly.
        if (!c->isTrigger) {
            b2Body* body = nullptr;
            if (rb) {
                body = rb->m_body;
                rb->m_massKey = 0;
            } else {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = B2(pose.position);
                def.angle = pose.angle;
                body = c->m_ownBody = m_world->CreateBody(&def);
                c->m_ownBodyPose = pose;
                // The own body already stands at the collider's pose, so the points must not be
                // moved a second time.
                frame = Pose2D{};
            }
            b2FixtureDef fd;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
            fd.density = std::isfinite(c->density) ? std::max(0.0f, c->density) : 0.0f;
            // Without a material the values match the defaults of PhysicsMaterial2D.
            fd.friction = c->sharedMaterial ? c->sharedMaterial->friction : 0.4f;
            fd.restitution = c->sharedMaterial ? c->sharedMaterial->bounciness : 0.0f;
            for (const Shape2D& s : c->Shapes()) {
                std::vector<b2Vec2> pts;
                for (auto p : s.points) pts.push_back(B2(frame.Apply(p)));
                if (s.kind == Shape2D::Kind::Circle) {
                    b2CircleShape circle;
                    circle.m_p = pts[0];
                    circle.m_radius = s.radius;
                    // Pointing at a local shape is fine, since CreateFixture clones it.
                    fd.shape = &circle;
                    c->m_fixtures.push_back(body->CreateFixture(&fd));
                } else if (s.kind == Shape2D::Kind::Segment) {
                    // A segment shorter than Box2D's linear slop is too short to make a usable
                    // edge, so it is left out.
                    if (b2DistanceSquared(pts[0], pts[1]) < b2_linearSlop * b2_linearSlop) continue;
                    b2EdgeShape edge;
                    edge.SetTwoSided(pts[0], pts[1]);
                    if (s.radius > 0.0f) edge.m_radius = s.radius;
                    fd.shape = &edge;
                    c->m_fixtures.push_back(body->CreateFixture(&fd));
                } else {
                    // Pieces with more corners than a dynamics polygon takes are fanned into triangles.
                    std::vector<std::vector<b2Vec2>> pieces;
                    if (pts.size() <= static_cast<size_t>(b2_maxPolygonVertices)) {
                        pieces.push_back(pts);
                    } else {
                        // The fan starts at the first corner and makes two triangles fewer than
                        // there are corners: 10 points give 8, from (0, 1, 2) to (0, 8, 9). It
                        // covers the outline exactly if the piece is convex.
                        for (size_t i = 1; i + 1 < pts.size(); ++i) pieces.push_back({pts[0], pts[i], pts[i + 1]});
                    }
                    for (auto& piece : pieces) {
                        // Degenerate pieces are dropped one by one, so a collider can end up with
                        // fewer fixtures than pieces, or none.
                        if (!UsablePolygon(piece)) continue;
                        b2PolygonShape poly;
                        poly.Set(piece.data(), static_cast<int32>(piece.size()));
                        if (s.radius > 0.0f) poly.m_radius = s.radius;
                        fd.shape = &poly;
                        c->m_fixtures.push_back(body->CreateFixture(&fd));
                    }
                }
            }
        }
        WakeAll();
    } else if (c->m_ownBody && !SamePose(pose, c->m_ownBodyPose)) {
        c->m_ownBody->SetTransform(B2(pose.position), pose.angle);
        c->m_ownBodyPose = pose;
        WakeAll();
    }
}

// Applies mass only when its inputs change. The key covers the fixtures by address, so it must run
// after SyncCollider has settled them.
void PhysicsWorld2D::SyncMass(Rigidbody2D* rb) {
    b2Body* b = rb->m_body;
    if (!b || b->GetType() != b2_dynamicBody) return;
    PhysicsHash h;
    h.Add(rb->mass).Add(rb->useAutoMass).Add(b->IsFixedRotation());
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) h.Add(static_cast<const void*>(f));
    // The lowest bit is always set, so a real key can never equal 0, the value that marks the mass
    // as outdated.
    std::uint64_t key = h.value() | 1u;
    if (key == rb->m_massKey) return;
    rb->m_massKey = key;
    // Mass, center and inertia first come from the fixtures' densities; with useAutoMass that is
    // already the final result.
    b->ResetMassData();
    if (rb->useAutoMass) return;
    b2MassData md;
    b->GetMassData(&md);
    float mass = std::isfinite(rb->mass) && rb->mass > 0.0f ? rb->mass : 1.0f;
    if (md.mass > 0.0f) {
        // Keep the shape of the inertia, scaled to the chosen mass; I is about the body origin here.
        float centerTerm = md.mass * b2Dot(md.center, md.center);
        float iCenter = (md.I - centerTerm) * (mass / md.mass);
        md.mass = mass;
        md.I = iCenter + mass * b2Dot(md.center, md.center);
    } else {
        md.mass = mass;
        md.center = b2Vec2(0.0f, 0.0f);
        // No fixture gives a shape to derive inertia from; with zero inertia Box2D does not let
        // torques turn the body.
        md.I = 0.0f;
    }
    b->SetMassData(&md);
}

void PhysicsWorld2D::SyncJoint(Joint2D* j) {
    Rigidbody2D* own = j->attachedRigidbody();
    if (own && (own->m_world != this || !own->m_body)) own = nullptr;
    Rigidbody2D* other = j->UsesConnectedBody() ? j->connectedBody.Get() : nullptr;
    // Tells a reference that was set but has no usable body here from one never set. The first
    // removes the joint, the second ties it to the ground body.
    bool wantsOther = j->UsesConnectedBody() && j->connectedBody.LifeToken() != nullptr;
    if (other && (other->m_world != this || !other->m_body)) other = nullptr;
    if (!own || (wantsOther && !other) || other == own) {
        DestroyJoint(j);
        return;
    }
    b2Body* otherBody = other ? other->m_body : m_ground;
    PhysicsHash h;
    h.Add(static_cast<const void*>(own->m_body)).Add(static_cast<const void*>(otherBody)).Add(j->enableCollision);
    j->HashStructure(h);
    std::uint64_t key = h.value() | 1u;
    if (j->m_joint && key == j->m_key) {
        // The structure is unchanged, so the live joint is only refreshed and keeps its solver
        // state.
        j->Refresh(j->m_joint);
        return;
    }
    DestroyJoint(j);
    Joint2D::Bodies bodies{own->m_body, otherBody, own, other};
    j->m_joint = j->Build(*m_world, bodies);
    // Building may move the anchors (automatic configuration); the key describes the joint as built.
    PhysicsHash built;
    built.Add(static_cast<const void*>(own->m_body)).Add(static_cast<const void*>(otherBody)).Add(j->enableCollision);
    j->HashStructure(built);
    j->m_key = built.value() | 1u;
    own->m_body->SetAwake(true);
}

// The order matters: colliders need the bodies they hang on, mass depends on the finished
// fixtures, and joints are built between bodies that are already placed. Each loop walks a copy,
// so a change to the member list does not disturb it.
void PhysicsWorld2D::SyncTransforms() {
    auto bodies = m_bodies;
    for (auto* rb : bodies) SyncBody(rb);
    auto colliders = m_colliders;
    for (auto* c : colliders) SyncCollider(c);
    for (auto* rb : bodies) SyncMass(rb);
    auto joints = m_joints;
    for (auto* j : joints) SyncJoint(j);
}

// ---- step ----

void PhysicsWorld2D::Step(float dt) {
    // The negated comparison also rejects NaN. m_stepping stops a step from starting inside
    // another.
    if (!(dt > 0.0f) || !std::isfinite(dt) || m_stepping) return;
    m_stepping = true;
    m_world->SetGravity(std::isfinite(gravity.x) && std::isfinite(gravity.y) ? B2(gravity) : b2Vec2(0.0f, 0.0f));
    SyncTransforms();
    for (auto* rb : m_bodies) {
        b2Body* b = rb->m_body;
        if (!b) continue;
        // Kept because the solver changes velocities on impact, while contact reports need the
        // speed at which the bodies met.
        rb->m_velocityBeforeStep = V2(b->GetLinearVelocity());
        rb->m_movedKinematic = false;
        if (b->GetType() == b2_staticBody) {
            rb->m_movePosition.reset();
            rb->m_moveRotation.reset();
            continue;
        }
        if (rb->m_movePosition || rb->m_moveRotation) {
            b2Vec2 p = rb->m_movePosition ? B2(*rb->m_movePosition) : b->GetPosition();
            float a = rb->m_moveRotation ? *rb->m_moveRotation : b->GetAngle();
            if (b->GetType() == b2_kinematicBody) {
                // The velocity that covers the distance in exactly one step: from x = 1 to x = 1.5
                // with dt = 0.02 it is 25 units per second. A velocity lets the kinematic body
                // push others on its way, which a teleport would not; WriteBack clears it
                // afterwards.
                b->SetLinearVelocity((1.0f / dt) * (p - b->GetPosition()));
                b->SetAngularVelocity((a - b->GetAngle()) / dt);
                rb->m_movedKinematic = true;
            } else {
                b->SetTransform(p, a);
            }
            b->SetAwake(true);
            rb->m_movePosition.reset();
            rb->m_moveRotation.reset();
        }
        // Box2D has no lock for a single axis, so a frozen axis loses its velocity before the step
        // and gets its old position back after it, as the solver can still push it.
        if (rb->constraints & RigidbodyConstraints2D_FreezePositionX)
            b->SetLinearVelocity(b2Vec2(0.0f, b->GetLinearVelocity().y));
        if (rb->constraints & RigidbodyConstraints2D_FreezePositionY)
            b->SetLinearVelocity(b2Vec2(b->GetLinearVelocity().x, 0.0f));
    }
    std::vector<b2Vec2> before;
    // Shares its indices with m_bodies, so a body without a Box2D body still needs an entry.
    for (auto* rb : m_bodies) before.push_back(rb->m_body ? rb->m_body->GetPosition() : b2Vec2_zero);

    m_world->Step(dt, std::max(1, velocityIterations), std::max(1, positionIterations));

    for (size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody2D* rb = m_bodies[i];
        b2Body* b = rb->m_body;
        if (!b) continue;
        if (rb->constraints & (RigidbodyConstraints2D_FreezePositionX | RigidbodyConstraints2D_FreezePositionY)) {
            b2Vec2 p = b->GetPosition();
            if (rb->constraints & RigidbodyConstraints2D_FreezePositionX) p.x = before[i].x;
            if (rb->constraints & RigidbodyConstraints2D_FreezePositionY) p.y = before[i].y;
            b->SetTransform(p, b->GetAngle());
        }
        WriteBack(rb, dt);
    }
    CollectContacts();
    CollectTriggers();
    auto events = m_tracker.Finish();
    // Cleared before dispatching, so that a handler may itself call Step.
    m_stepping = false;
    Dispatch(events);
}

void PhysicsWorld2D::WriteBack(Rigidbody2D* rb, float) {
    b2Body* b = rb->m_body;
    if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) return;
    if (rb->m_movedKinematic) {
        // The velocity served one step only; left in place, it would carry the body on past its
        // target.
        b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        b->SetAngularVelocity(0.0f);
    }
    Transform* t = rb->transform();
    if (!t) return;
    Vector2 p = V2(b->GetPosition());
    float angle = b->GetAngle();
    Pose2D synced{rb->m_syncedPosition, rb->m_syncedAngle, 0.0f};
    Pose2D now{p, angle, 0.0f};
    // A body that did not move leaves its transform untouched.
    if (SamePose(now, synced)) return;
    Vector3 old = t->position();
    // The simulation knows no depth, so the transform keeps its own z.
    t->SetPosition(Vector3(p.x, p.y, old.z));
    float delta = Mathf::DeltaAngle(rb->m_syncedAngle * Mathf::Rad2Deg, angle * Mathf::Rad2Deg);
    // Only the change of angle is applied, as a turn about the world's z axis, so a tilt about x
    // or y survives. If the synced angle was 10 degrees and the body is now at 15, the transform
    // turns by 5.
    if (std::fabs(delta) > 1e-5f) t->SetRotation(Quaternion::AngleAxis(delta, Vector3::forward) * t->rotation());
    // What the transform now reads is the new baseline for seeing moves made by code.
    Pose2D read = PoseOf(rb);
    rb->m_syncedPosition = read.position;
    rb->m_syncedAngle = read.angle;
}

void PhysicsWorld2D::CollectContacts() {
    for (b2Contact* contact = m_world->GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) continue;
        ContactData data;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Only the first pointCount entries of the world manifold are valid.
        int n = contact->GetManifold()->pointCount;
        for (int i = 0; i < n; ++i) {
            data.points.push_back(V2(wm.points[i]));
            data.separations.push_back(wm.separations[i]);
        }
        data.normal = V2(wm.normal);
        Rigidbody2D* ra = a->m_attached;
        Rigidbody2D* rb = b->m_attached;
        Vector2 va = ra ? ra->m_velocityBeforeStep : Vector2();
        Vector2 vb = rb ? rb->m_velocityBeforeStep : Vector2();
        // The velocity of b as seen from a, without spin. If a falls at (0, -5) onto a collider
        // with no body, the result is (0, 5).
        data.relativeVelocity = vb - va;
        m_tracker.Touch(a, b, false, data);
    }
}

// Tests each trigger against the other colliders, cheap checks first: the exact shape overlap runs
// only if the bodies, boxes and ignore rules allow the pair. Poses and boxes are computed once up
// front.
void PhysicsWorld2D::CollectTriggers() {
    const size_t n = m_colliders.size();
    std::vector<Aabb2D> boxes(n);
    std::vector<Pose2D> poses(n);
    for (size_t i = 0; i < n; ++i) {
        poses[i] = m_colliders[i]->WorldPose();
        boxes[i] = m_colliders[i]->WorldAabb();
    }
    for (size_t i = 0; i < n; ++i) {
        Collider2D* t = m_colliders[i];
        if (!t->isTrigger) continue;
        for (size_t j = 0; j < n; ++j) {
            Collider2D* o = m_colliders[j];
            // For triggers at indices 2 and 5 the pair is tested at i = 2 and skipped at i = 5.
            if (o == t || (o->isTrigger && j < i)) continue; // two triggers are tested once
            Rigidbody2D* rt = t->attachedRigidbody();
            Rigidbody2D* ro = o->attachedRigidbody();
            // Parts of the same body do not trigger each other.
            if (rt && rt == ro) continue;
            // At least one side needs a simulated body that is not static.
            if (!BodyCanTrigger(rt) && !BodyCanTrigger(ro)) continue;
            if (!boxes[i].Overlaps(boxes[j]) || !MayTouch(t, o)) continue;
            bool touching = false;
            for (const auto& sa : t->Shapes()) {
                for (const auto& sb : o->Shapes())
                    if (Geometry2D::Overlap(sa, poses[i], sb, poses[j])) {
                        touching = true;
                        break;
                    }
                if (touching) break;
            }
            if (touching) m_tracker.Touch(t, o, true, ContactData{});
        }
    }
}

// Turns tracker events into handler calls for each side of a pair. The phase number indexes these
// tables, so both the names and the method pointers must stay in the order enter, stay, exit.
void PhysicsWorld2D::Dispatch(const std::vector<Tracker::Event>& events) {
    static const char* const TRIGGER[] = {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"};
    static const char* const COLLISION[] = {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"};
    static void (ITriggerHandler2D::*const TRIGGER_CALLS[])(Collider2D*) = {
        &ITriggerHandler2D::OnTriggerEnter2D, &ITriggerHandler2D::OnTriggerStay2D, &ITriggerHandler2D::OnTriggerExit2D};
    static void (ICollisionHandler2D::*const COLLISION_CALLS[])(const Collision2D&) = {
        &ICollisionHandler2D::OnCollisionEnter2D, &ICollisionHandler2D::OnCollisionStay2D,
        &ICollisionHandler2D::OnCollisionExit2D};
    ContactDispatch::ForEachSide(events, [&](const Tracker::Event& e, int side, Collider2D* self, Collider2D* other) {
        Rigidbody2D* selfBody = self->attachedRigidbody();
        int phase = static_cast<int>(e.phase);
        if (e.trigger) {
            ContactDispatch::DeliverPhase(self, selfBody, phase, TRIGGER, TRIGGER_CALLS, std::any(other), other);
            return;
        }
        // Shared ownership lets the std::any argument and the direct call use one object, which
        // lives on if a receiver keeps it.
        auto collision = std::make_shared<Collision2D>();
        Rigidbody2D* otherBody = other->attachedRigidbody();
        collision->collider = other;
        collision->otherCollider = self;
        collision->rigidbody = otherBody;
        collision->otherRigidbody = selfBody;
        // Stored normals point from a to b; this side wants them from the other towards itself.
        Vector2 normal = side == 0 ? -e.payload.normal : e.payload.normal;
        // Both sides get the other's velocity minus their own: the stored value is b minus a,
        // which suits side 0 and is negated for side 1.
        collision->relativeVelocity = side == 0 ? e.payload.relativeVelocity : -e.payload.relativeVelocity;
        for (size_t i = 0; i < e.payload.points.size(); ++i) {
            ContactPoint2D cp;
            cp.point = e.payload.points[i];
            cp.normal = normal;
            cp.separation = i < e.payload.separations.size() ? e.payload.separations[i] : 0.0f;
            cp.relativeVelocity = collision->relativeVelocity;
            cp.collider = other;
            cp.otherCollider = self;
            cp.rigidbody = otherBody;
            cp.otherRigidbody = selfBody;
            collision->contacts.push_back(cp);
        }
        ContactDispatch::DeliverPhase(self, selfBody, phase, COLLISION, COLLISION_CALLS, std::any(collision),
                                      *collision);
    });
}

} // namespace engine
