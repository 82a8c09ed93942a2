/*
 * Runs rigid body physics on two Bullet worlds. The dynamics world holds one compound body per
 * rigidbody and a static object for a solid collider without one; the query world holds one object
 * per collider for overlap tests and triggers. A sync brings colliders, then bodies, then joints
 * in line with the scene, in that order because bodies are built from the collider frames. A step
 * syncs, applies moves, drag and springs, advances Bullet, writes poses back, gathers contacts and
 * triggers, and sends the messages last. A map from Bullet object to collider or body lets
 * filtering and contact gathering find their way back.
 */
#include "engine/physics/PhysicsWorld3D.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/physics/Collider.h"
#include "engine/physics/ContactHandlers.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsHash.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

btVector3 BT(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion BT(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion Q(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
btTransform Xf(const Vector3& p, const Quaternion& q) { return btTransform(BT(q.Normalized()), BT(p)); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The limits are a distance of 1e-6 units and a turn of about 0.05 degrees. The absolute value is
// needed because q and -q are the same rotation. A NaN in either pose makes the comparison false,
// so it counts as moved.
bool SamePose(const Vector3& pa, const Quaternion& qa, const Vector3& pb, const Quaternion& qb) {
    return (pa - pb).SqrMagnitude() <= 1e-12f && std::fabs(Quaternion::Dot(qa, qb)) >= 1.0f - 1e-7f;
}

int LayerOf(const Component* c) { return c->gameObject() ? c->gameObject()->layer : 0; }

constexpr float TOUCH_DISTANCE = 1e-3f; // contact points this close still count as touching

// Gathers the objects that overlap the probed one. Bullet reports contact point by point, so the
// set folds many points against one object into a single hit.
struct ProbeCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::set<const btCollisionObject*> hits;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // A positive distance is a gap between the shapes; exact touch at 0 still counts as a hit.
        if (cp.getDistance() > 0.0f) return 0;
        // The probed object may come as either side of the pair, so the other one is found by
        // comparing with self.
        const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        hits.insert(other);
        return 0;
    }
};

} // namespace

// What a collision object of the libraries stands for.
struct PhysicsWorld3D::Proxy {
    // One of the two pointers is set and the other is null; CollidersOf relies on this to tell the
    // two cases apart.
    Collider* collider = nullptr; // a collider's own object (query or static)
    Rigidbody* body = nullptr;    // a body's object
};

// The Bullet side of one collider, made by Add and deleted by DestroyBinding. The query object is
// held by value and its address is a key of the proxy map, so a binding must stay where it was
// allocated.
struct Collider::Binding {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> hull; // a mesh's convex stand-in on a dynamic body
    // Key of the settings the shape was built from. SyncCollider rebuilds the shape when it
    // changes, and SyncBody hashes it so that the body's compound follows.
    std::uint64_t shapeKey = 0;
    bool built = false;
    btCollisionObject query;
    // Present while the collider is solid and has no body in this world.
    std::unique_ptr<btCollisionObject> statik;
    bool queryInWorld = false;
    // World pose of the shape at the last sync. Bodies place their compound children from it, so
    // it must be fresh before SyncBody runs.
    Vector3 framePosition;
    Quaternion frameRotation = Quaternion::identity;
    Rigidbody* attached = nullptr;
    int lastLayer = 0;
};

// Bullet reads the pose of a kinematic body from here at each step and works out its velocity from
// the change, so writing xf makes the body sweep to the new place. For dynamic bodies Bullet
// writes the pose into it instead.
class KinematicMotion : public btMotionState {
public:
    btTransform xf = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = xf; }
    void setWorldTransform(const btTransform& in) override { xf = in; }
};

// The order of the members matters: body comes last and so is destroyed first, while the compound
// and the motion state it points to still exist.
struct Rigidbody::Motion {
    KinematicMotion motion;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
};

// The members are declared in the order they depend on each other: each world takes the addresses
// of the configuration, dispatcher and broadphase above it, and is destroyed before them.
struct PhysicsWorld3D::Bullet {
    struct Filter : btOverlapFilterCallback {
        PhysicsWorld3D* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            // A custom filter callback replaces Bullet's own group and mask test, so that test is
            // repeated here. Without it static objects would pair up with each other.
            bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
            if (!collides) return false;
            return world->MayCollideObjects(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                            static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    btDefaultCollisionConfiguration queryConfig;
    btCollisionDispatcher queryDispatcher{&queryConfig};
    // The query world keeps no list of overlapping pairs, as contactTest searches the broadphase
    // by itself. Moving a collider there therefore costs no pair upkeep.
    btNullPairCache queryPairs;
    btDbvtBroadphase queryBroadphase{&queryPairs};
    btCollisionWorld query{&queryDispatcher, &queryBroadphase, &queryConfig};

    Filter filter;
    // Keyed by address, so an entry has to go when its object is deleted; otherwise a new object
    // at the same address would be taken for the old one.
    std::map<const btCollisionObject*, Proxy> proxies;
};

// ---- contact data ----

void PhysicsWorld3D::ContactData::Merge(const ContactData& other, bool sameOrder) {
    // The relative velocity comes from the first data merged, so it matters whether there were
    // points before the lists grow.
    bool had = !points.empty();
    points.insert(points.end(), other.points.begin(), other.points.end());
    separations.insert(separations.end(), other.separations.begin(), other.separations.end());
    // With the sides swapped, vectors that run from a to b change sign, while points and
    // separations stay. Merging a swapped impulse of (0,-3,0) into (0,2,0) gives (0,5,0).
    for (const auto& n : other.normals) normals.push_back(sameOrder ? n : -n);
    impulse += sameOrder ? other.impulse : -other.impulse;
    if (!had) relativeVelocity = sameOrder ? other.relativeVelocity : -other.relativeVelocity;
}

// ---- life ----

PhysicsWorld3D::PhysicsWorld3D() : m_bullet(std::make_unique<Bullet>()) {
    m_bullet->filter.world = this;
    m_bullet->world.getPairCache()->setOverlapFilterCallback(&m_bullet->filter);
    m_bullet->world.setGravity(btVector3(0, 0, 0)); // each body carries its own gravity
}

PhysicsWorld3D::~PhysicsWorld3D() {
    // Constraints go first because they refer to the bodies deleted below. The back pointers are
    // cleared so that no component keeps pointing at a dead world.
    for (auto* j : m_joints) {
        if (auto* f = dynamic_cast<FixedJoint*>(j); f && f->m_constraint) {
            m_bullet->world.removeConstraint(f->m_constraint);
            delete f->m_constraint;
            f->m_constraint = nullptr;
        }
        j->m_world = nullptr;
    }
    // Colliders go before bodies: DestroyBinding may rebuild the compound of the body it is
    // attached to, which needs that body's motion data.
    for (auto* c : std::vector<Collider*>(m_colliders)) {
        DestroyBinding(c);
        c->m_world = nullptr;
    }
    for (auto* rb : m_bodies) {
        if (rb->m_motion) {
            if (rb->m_motion->inWorld) m_bullet->world.removeRigidBody(rb->m_motion->body.get());
            delete rb->m_motion;
        }
        rb->m_motion = nullptr;
        rb->m_body = nullptr;
        rb->m_world = nullptr;
    }
}

// ---- registry ----

void PhysicsWorld3D::Add(Collider* c) {
    if (c->m_world == this) return;
    c->m_world = this;
    // A rising number that CollectTriggers uses to decide which of two triggers reports their
    // pair.
    c->m_order = m_nextOrder++;
    c->m_binding = new Collider::Binding();
    c->m_binding->lastLayer = LayerOf(c);
    m_bullet->proxies[&c->m_binding->query] = Proxy{c, nullptr};
    m_colliders.push_back(c);
    SyncCollider(c);
}

// Undoes what SyncCollider set up: takes the objects out of both worlds and the proxy map, then
// frees the shapes with the binding. Calling it without a binding does nothing.
void PhysicsWorld3D::DestroyBinding(Collider* c) {
    Collider::Binding* b = c->m_binding;
    if (!b) return;
    if (b->queryInWorld) m_bullet->query.removeCollisionObject(&b->query);
    m_bullet->proxies.erase(&b->query);
    if (b->statik) {
        m_bullet->world.removeCollisionObject(b->statik.get());
        m_bullet->proxies.erase(b->statik.get());
    }
    // A body still holding the shape in its compound must drop it before the shape goes.
    if (b->attached && b->attached->m_motion) {
        Rigidbody* rb = b->attached;
        auto& kids = rb->m_children;
        if (std::find(kids.begin(), kids.end(), c) != kids.end()) {
            // The remaining children still have their bindings, from which RebuildBody reads
            // shapes and frames.
            std::vector<Collider*> rest;
            for (auto* k : kids)
                if (k != c) rest.push_back(k);
            RebuildBody(rb, rest);
        }
    }
    delete b;
    c->m_binding = nullptr;
}

void PhysicsWorld3D::Remove(Collider* c, bool notify) {
    if (c->m_world != this) return;
    // The tracker is asked first, while the collider is still fully set up. The Exit messages go
    // out last, when the collider has left the world, because a handler may call back into it.
    auto events = m_tracker.Drop(c);
    if (!notify) events.clear();
    DestroyBinding(c);
    std::erase(m_colliders, c);
    c->m_world = nullptr;
    // Sleeping bodies that rested on the collider would otherwise hang in the air.
    WakeAll();
    Dispatch(events);
}

// Creates the Bullet body but does not put it in the world. Since inWorld is false, the next
// SyncBody calls RebuildBody, which sets the real mass, inertia, shape and pose and adds it.
void PhysicsWorld3D::Add(Rigidbody* rb) {
    if (rb->m_world == this) return;
    rb->m_world = this;
    rb->m_motion = new Rigidbody::Motion();
    rb->m_motion->compound = std::make_unique<btCompoundShape>();
    Transform* t = rb->transform();
    Vector3 p = t ? t->position() : Vector3::zero;
    Quaternion q = t ? t->rotation() : Quaternion::identity;
    rb->m_motion->motion.xf = Xf(p, q);
    // Bullet treats mass 0 as static, so zero, negative and NaN masses become 1e-6 here. Mass and
    // inertia are placeholders until RebuildBody.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(1e-6f, rb->mass), &rb->m_motion->motion,
                                                  rb->m_motion->compound.get(), btVector3(1, 1, 1));
    rb->m_motion->body = std::make_unique<btRigidBody>(info);
    // Without this flag addRigidBody would overwrite the body's own gravity with the world's zero
    // gravity.
    rb->m_motion->body->setFlags(rb->m_motion->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Step applies drag itself, so Bullet must not damp as well.
    rb->m_motion->body->setDamping(0, 0);
    rb->m_body = rb->m_motion->body.get();
    rb->m_synced = false;
    // SyncBody makes its keys odd, so 0 matches none of them and forces the first build.
    rb->m_structureKey = 0;
    rb->m_children.clear();
    m_bullet->proxies[rb->m_body] = Proxy{nullptr, rb};
    m_bodies.push_back(rb);
    m_refilter = true;
}

void PhysicsWorld3D::Remove(Rigidbody* rb) {
    if (rb->m_world != this) return;
    // Constraints hold references to the Bullet body, so they must be gone before it is deleted.
    // The joints stay registered, and SyncJoints decides whether they can be built again.
    DestroyConstraintsOf(rb);
    for (auto* c : m_colliders)
        if (c->m_binding && c->m_binding->attached == rb) c->m_binding->attached = nullptr;
    if (rb->m_motion) {
        if (rb->m_motion->inWorld) m_bullet->world.removeRigidBody(rb->m_motion->body.get());
        m_bullet->proxies.erase(rb->m_body);
        delete rb->m_motion;
        rb->m_motion = nullptr;
    }
    rb->m_body = nullptr;
    rb->m_children.clear();
    std::erase(m_bodies, rb);
    rb->m_world = nullptr;
    m_refilter = true;
    WakeAll();
}

// Registers the joint only. SyncJoints builds the constraint of a fixed joint once its bodies are
// ready, and ApplySprings handles spring joints without any Bullet object.
void PhysicsWorld3D::Add(Joint* j) {
    if (j->m_world == this) return;
    j->m_world = this;
    m_joints.push_back(j);
    m_refilter = true;
}

void PhysicsWorld3D::Remove(Joint* j) {
    if (j->m_world != this) return;
    if (auto* f = dynamic_cast<FixedJoint*>(j); f && f->m_constraint) {
        m_bullet->world.removeConstraint(f->m_constraint);
        delete f->m_constraint;
        f->m_constraint = nullptr;
    }
    std::erase(m_joints, j);
    j->m_world = nullptr;
    m_refilter = true;
}

// Checks both ends, so joints of other bodies that are connected to this one lose their constraint
// too.
void PhysicsWorld3D::DestroyConstraintsOf(Rigidbody* rb) {
    for (auto* j : m_joints) {
        auto* f = dynamic_cast<FixedJoint*>(j);
        if (!f || !f->m_constraint) continue;
        if (&f->m_constraint->getRigidBodyA() == rb->m_body || &f->m_constraint->getRigidBodyB() == rb->m_body) {
            m_bullet->world.removeConstraint(f->m_constraint);
            delete f->m_constraint;
            f->m_constraint = nullptr;
        }
    }
}

// Kinematic bodies are left out, as RebuildBody keeps them from falling asleep.
void PhysicsWorld3D::WakeAll() {
    for (auto* rb : m_bodies)
        if (rb->m_body && !rb->isKinematic) rb->m_body->activate(true);
}

// ---- ignoring ----

void PhysicsWorld3D::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    // Pairs are stored by instance id and Remove leaves them alone, so they outlast disabling a
    // collider until ForgetIgnores. The change reaches the simulation at the next SyncTransforms.
    m_ignores.SetPair(a->GetInstanceID(), b->GetInstanceID(), ignore);
    m_refilter = true;
}

bool PhysicsWorld3D::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    return m_ignores.PairIgnored(a->GetInstanceID(), b->GetInstanceID());
}

void PhysicsWorld3D::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    // When the call reports false there is nothing to refilter, which saves taking all objects out
    // and back in.
    if (!m_ignores.SetLayers(l1, l2, ignore)) return;
    m_refilter = true;
}

bool PhysicsWorld3D::GetIgnoreLayerCollision(int l1, int l2) const {
    return m_ignores.LayersIgnored(l1, l2);
}

void PhysicsWorld3D::ForgetIgnores(const Collider* c) {
    m_ignores.Forget(c->GetInstanceID());
}

bool PhysicsWorld3D::MayTouch(const Collider* a, const Collider* b) const {
    if (GetIgnoreLayerCollision(LayerOf(a), LayerOf(b))) return false;
    return !GetIgnoreCollision(a, b);
}

bool PhysicsWorld3D::IsTouching(const Collider* a, const Collider* b) const {
    // The last argument selects the kind of touch: false for solid contacts, true for triggers.
    return m_tracker.Touching(a, b, false) || m_tracker.Touching(a, b, true);
}

// The children come in the order of the compound's child shapes, so CollectContacts can use a
// Bullet child index on the list. An unknown object gives an empty list.
std::vector<Collider*> PhysicsWorld3D::CollidersOf(const btCollisionObject* o) const {
    auto it = m_bullet->proxies.find(o);
    if (it == m_bullet->proxies.end()) return {};
    if (it->second.collider) return {it->second.collider};
    return it->second.body ? it->second.body->m_children : std::vector<Collider*>{};
}

// Decides for two whole Bullet objects, not per child: one collider pair that may touch is enough.
// An object that is not in the proxy map, or a body without colliders, collides with nothing.
bool PhysicsWorld3D::MayCollideObjects(const btCollisionObject* a, const btCollisionObject* b) const {
    auto ia = m_bullet->proxies.find(a), ib = m_bullet->proxies.find(b);
    if (ia == m_bullet->proxies.end() || ib == m_bullet->proxies.end()) return false;
    const Rigidbody* ra = ia->second.body;
    const Rigidbody* rb = ib->second.body;
    // Joint pairs are stored as own body first, connected body second, so both orders are looked
    // up.
    if (ra && rb && (m_jointPairs.count({ra, rb}) || m_jointPairs.count({rb, ra}))) return false;
    for (const Collider* ca : CollidersOf(a))
        for (const Collider* cb : CollidersOf(b))
            if (MayTouch(ca, cb)) return true;
    return false;
}

// ---- sync ----

void PhysicsWorld3D::SyncCollider(Collider* c) {
    Collider::Binding* b = c->m_binding;
    if (!b) return;
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && (rb->m_world != this || !rb->m_body)) rb = nullptr;
    b->attached = rb;
    int layer = LayerOf(c);
    if (layer != b->lastLayer) {
        b->lastLayer = layer;
        m_refilter = true;
    }

    std::uint64_t key = c->ShapeKey();
    bool shapeChanged = !b->built || key != b->shapeKey;
    if (shapeChanged) {
        // Both objects point to the old shape, so they leave their worlds before it is replaced.
        // They are made or added again further down.
        if (b->queryInWorld) {
            m_bullet->query.removeCollisionObject(&b->query);
            b->queryInWorld = false;
        }
        if (b->statik) {
            m_bullet->world.removeCollisionObject(b->statik.get());
            m_bullet->proxies.erase(b->statik.get());
            b->statik.reset();
        }
        // A body's compound may still point to the old shape until SyncBody rebuilds it, so the
        // shape is parked and not freed here.
        if (b->shape) m_retired.push_back(std::move(b->shape));
        if (b->hull) m_retired.push_back(std::move(b->hull));
        b->shape.reset(c->CreateShape(false));
        // Bullet cannot collide two concave triangle meshes, so a non-convex mesh also gets a
        // convex shape, which RebuildBody takes for dynamic bodies.
        if (dynamic_cast<MeshCollider*>(c) && b->shape && !static_cast<MeshCollider*>(c)->convex)
            b->hull.reset(c->CreateShape(true));
        b->shapeKey = key;
        b->built = true;
    }

    Vector3 p;
    Quaternion q;
    c->ShapeFrame(p, q);
    // Adding the four components tests them at once: a NaN or infinity in one of them makes the
    // sum non-finite.
    bool usable = b->shape && Finite(p) && std::isfinite(q.x + q.y + q.z + q.w);
    // Must be worked out before the stored frame is overwritten on the next two lines.
    bool moved = !SamePose(p, q, b->framePosition, b->frameRotation);
    b->framePosition = p;
    b->frameRotation = q;
    // Without a shape or a finite pose the collider leaves the query world, and so triggers and
    // overlap tests, until a later sync finds it usable again.
    if (!usable) {
        if (b->queryInWorld) {
            m_bullet->query.removeCollisionObject(&b->query);
            b->queryInWorld = false;
        }
        return;
    }
    btTransform xf = Xf(p, q);
    if (!b->queryInWorld) {
        b->query.setCollisionShape(b->shape.get());
        b->query.setWorldTransform(xf);
        m_bullet->query.addCollisionObject(&b->query);
        b->queryInWorld = true;
    } else if (moved) {
        b->query.setWorldTransform(xf);
        // The broadphase keeps the old box until told otherwise, and contactTest would look for
        // the collider at its former place.
        m_bullet->query.updateSingleAabb(&b->query);
    }

    // The static stand-in of a solid collider without a body.
    bool wantsStatic = !c->isTrigger && !rb;
    if (!wantsStatic && b->statik) {
        m_bullet->world.removeCollisionObject(b->statik.get());
        m_bullet->proxies.erase(b->statik.get());
        b->statik.reset();
        WakeAll();
    } else if (wantsStatic && !b->statik) {
        b->statik = std::make_unique<btCollisionObject>();
        b->statik->setCollisionShape(b->shape.get());
        b->statik->setWorldTransform(xf);
        b->statik->setCollisionFlags(b->statik->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        const PhysicMaterial* m = c->sharedMaterial.get();
        // A collider without a material gets friction 0.6 and no bounce, the same defaults
        // RebuildBody uses.
        b->statik->setFriction(m ? m->dynamicFriction : 0.6f);
        b->statik->setRestitution(m ? m->bounciness : 0.0f);
        // The entry must exist before the object is added: the filter may be asked during the add
        // and refuses objects it does not know.
        m_bullet->proxies[b->statik.get()] = Proxy{c, nullptr};
        // The mask leaves out the static group, so static objects do not pair with each other or
        // with kinematic bodies, which Bullet puts in the same group.
        m_bullet->world.addCollisionObject(b->statik.get(), btBroadphaseProxy::StaticFilter,
                                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    } else if (wantsStatic && moved) {
        b->statik->setWorldTransform(xf);
        m_bullet->world.updateSingleAabb(b->statik.get());
        WakeAll();
    }
}

// Builds a new compound from the children and sets mass, inertia, material and pose from it. Each
// child needs a binding with a shape and an up-to-date frame.
void PhysicsWorld3D::RebuildBody(Rigidbody* rb, const std::vector<Collider*>& children) {
    Rigidbody::Motion* m = rb->m_motion;
    btRigidBody* body = m->body.get();
    // Bullet chooses the collision group when a body is added, so it has to leave and re-enter for
    // a changed isKinematic to count.
    if (m->inWorld) {
        m_bullet->world.removeRigidBody(body);
        m->inWorld = false;
    }
    Transform* t = rb->transform();
    Vector3 p = t ? t->position() : Vector3::zero;
    Quaternion q = t ? t->rotation() : Quaternion::identity;
    Quaternion inv = Quaternion::Inverse(q);
    bool dynamic = !rb->isKinematic;

    // The centre of mass, unless set by hand: the volume-weighted centres of the colliders, in local space.
    if (!rb->m_centerOfMassSet) {
        // Example with the body at the origin: volume 1 at x = 0 and volume 3 at x = 4 give a sum
        // of 12 and a total of 4, so the centre is x = 3. The lower limit on the volume keeps flat
        // or empty colliders in the average.
        Vector3 sum;
        float total = 0.0f;
        for (auto* c : children) {
            float v = std::max(1e-6f, c->Volume());
            sum += (inv * (c->m_binding->framePosition - p)) * v;
            total += v;
        }
        rb->m_centerOfMass = total > 0.0f ? sum / total : Vector3::zero;
    }
    Vector3 com = rb->m_centerOfMass;

    auto compound = std::make_unique<btCompoundShape>();
    for (auto* c : children) {
        Collider::Binding* b = c->m_binding;
        btCollisionShape* shape = dynamic && b->hull ? b->hull.get() : b->shape.get();
        // Bullet puts a body's origin at its centre of mass, so children are placed relative to
        // it. With the centre at x = 3, colliders at x = 0 and x = 4 end up at -3 and 1.
        Vector3 localPos = inv * (b->framePosition - p) - com;
        Quaternion localRot = inv * b->frameRotation;
        compound->addChildShape(Xf(localPos, localRot), shape);
    }
    body->setCollisionShape(compound.get());
    if (m->compound) m_retired.emplace_back(std::move(m->compound));
    m->compound = std::move(compound);
    // Must keep the order in which the shapes were added, because contact points name a child by
    // its index.
    rb->m_children = children;

    // A zero, negative or non-finite mass becomes 1, since Bullet would make a massless body
    // immovable.
    float mass = std::isfinite(rb->mass) && rb->mass > 0.0f ? rb->mass : 1.0f;
    if (dynamic) {
        btVector3 inertia(0, 0, 0);
        // A compound estimates its inertia from its bounding box, so a single child is asked
        // directly for its own value. Without children a made-up inertia lets the body still turn:
        // mass 2 gives 0.2 on each axis.
        if (children.size() == 1) {
            m->compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
        } else if (!children.empty()) {
            m->compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
        }
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(mass, inertia);
        // Forced because a body that was kinematic is in DISABLE_DEACTIVATION, which the ordinary
        // setter does not leave.
        body->forceActivationState(ACTIVE_TAG);
    } else {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 gives an inverse mass of 0, so contacts and springs cannot push a kinematic body.
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet reads the motion state of kinematic bodies only while they are awake, so a
        // sleeping one would miss its next move.
        body->forceActivationState(DISABLE_DEACTIVATION);
    }
    body->updateInertiaTensor();
    // A Bullet body has one friction and one bounce, so the first child's material stands for the
    // whole compound.
    const PhysicMaterial* mat = children.empty() ? nullptr : children.front()->sharedMaterial.get();
    body->setFriction(mat ? mat->dynamicFriction : 0.6f);
    body->setRestitution(mat ? mat->bounciness : 0.0f);
    // Converts the transform's pose to that of the centre of mass; WriteBack does the reverse.
    // Setting the interpolation pose and the motion state as well keeps Bullet from seeing this
    // placement as a movement with a speed.
    btTransform xf = Xf(p + q * com, q);
    body->setWorldTransform(xf);
    body->setInterpolationWorldTransform(xf);
    m->motion.xf = xf;
    rb->m_syncedPosition = p;
    rb->m_syncedRotation = q;
    rb->m_synced = true;
    m_bullet->world.addRigidBody(body);
    m->inWorld = true;
}

// Compares a key of all that shapes the body with the last one. A change means a full rebuild, and
// otherwise a pose moved by code is passed on. Gravity and frozen axes are refreshed in both
// cases.
void PhysicsWorld3D::SyncBody(Rigidbody* rb, const std::vector<Collider*>& children) {
    Rigidbody::Motion* m = rb->m_motion;
    if (!m) return;
    btRigidBody* body = m->body.get();
    Transform* t = rb->transform();
    Vector3 p = t ? t->position() : Vector3::zero;
    Quaternion q = t ? t->rotation() : Quaternion::identity;
    // A body with a non-finite position is left as it was at the last sync.
    if (!Finite(p)) return;

    PhysicsHash h;
    h.Add(rb->isKinematic).Add(rb->mass).Add(rb->m_centerOfMassSet).Add(rb->m_centerOfMass);
    Quaternion inv = Quaternion::Inverse(q);
    for (auto* c : children) {
        h.Add(static_cast<const void*>(c)).Add(c->m_binding->shapeKey);
        // Child poses are hashed relative to the body, because moving the body together with its
        // colliders is handled below without a rebuild.
        h.Add(inv * (c->m_binding->framePosition - p)).Add(inv * c->m_binding->frameRotation);
        if (auto* mat = c->sharedMaterial.get()) h.Add(static_cast<const void*>(mat)).Add(mat->dynamicFriction).Add(mat->bounciness);
    }
    // Setting the lowest bit keeps the key from being 0, the value that marks a body not built
    // yet: a hash of 6 becomes 7.
    std::uint64_t key = h.value() | 1u;
    if (key != rb->m_structureKey || !m->inWorld) {
        rb->m_structureKey = key;
        RebuildBody(rb, children);
    } else if (!rb->m_synced || !SamePose(p, q, rb->m_syncedPosition, rb->m_syncedRotation)) {
        // Moved by code: a kinematic body sweeps there in the step, a dynamic one is put there.
        btTransform xf = Xf(p + q * rb->m_centerOfMass, q);
        // The kinematic body itself stays put here; Bullet reads the target during the step and
        // gives the body the matching velocity.
        if (rb->isKinematic) {
            m->motion.xf = xf;
        } else {
            body->setWorldTransform(xf);
            body->setInterpolationWorldTransform(xf);
            body->activate(true);
        }
        rb->m_syncedPosition = p;
        rb->m_syncedRotation = q;
        rb->m_synced = true;
    }

    Vector3 g = rb->useGravity && Finite(gravity) ? gravity : Vector3::zero;
    // Compared first so that an unchanged gravity does not wake a sleeping body at each sync.
    if (body->getGravity() != BT(g)) {
        body->setGravity(BT(g));
        if (!rb->isKinematic) body->activate(true); // a sleeping body must notice
    }
    // A factor of 0 stops impulses from changing the velocity on that axis. FreezePositionY alone
    // gives a linear factor of (1,0,1).
    int k = rb->constraints;
    body->setLinearFactor(btVector3(k & RigidbodyConstraints_FreezePositionX ? 0 : 1,
                                    k & RigidbodyConstraints_FreezePositionY ? 0 : 1,
                                    k & RigidbodyConstraints_FreezePositionZ ? 0 : 1));
    body->setAngularFactor(btVector3(k & RigidbodyConstraints_FreezeRotationX ? 0 : 1,
                                     k & RigidbodyConstraints_FreezeRotationY ? 0 : 1,
                                     k & RigidbodyConstraints_FreezeRotationZ ? 0 : 1));
}

void PhysicsWorld3D::SyncJoints() {
    std::set<std::pair<const Rigidbody*, const Rigidbody*>> pairs;
    for (auto* j : m_joints) {
        Rigidbody* own = j->attachedRigidbody();
        Rigidbody* other = j->connectedBody.Get();
        // Collected for joints of every kind, springs included, and used by the collision filter.
        if (own && other && !j->enableCollision) pairs.insert({own, other});
        auto* f = dynamic_cast<FixedJoint*>(j);
        if (!f) continue;
        // The token tells that a connected body was set, even if it can no longer be reached. Such
        // a joint stays without a constraint and is not pinned to the world instead.
        bool wantsOther = j->connectedBody.LifeToken() != nullptr;
        bool ready = own && own->m_body && own->m_motion && own->m_motion->inWorld && own->m_world == this &&
                     (!wantsOther || (other && other->m_body && other->m_world == this && other != own));
        // The pair of Bullet bodies the constraint belongs to. If either differs from what it was
        // built for, the constraint is dropped and made anew.
        const void* a = ready ? own->m_body : nullptr;
        const void* b = ready && other ? other->m_body : nullptr;
        if (f->m_constraint && (!ready || f->m_builtFor[0] != a || f->m_builtFor[1] != b)) {
            m_bullet->world.removeConstraint(f->m_constraint);
            delete f->m_constraint;
            f->m_constraint = nullptr;
        }
        if (ready && !f->m_constraint) {
            btRigidBody& ra = *own->m_body;
            // A joint without a connected body is held by Bullet's shared immovable body.
            btRigidBody& rbody = other ? *other->m_body : btTypedConstraint::getFixedBody();
            btTransform frameA = btTransform::getIdentity();
            // Takes the present relative pose as the one to hold. With the other body at x = 1 and
            // this one at x = 3, both unrotated, the frame sits at x = 2 on the other body.
            btTransform frameB = rbody.getWorldTransform().inverse() * ra.getWorldTransform();
            f->m_constraint = new btFixedConstraint(ra, rbody, frameA, frameB);
            m_bullet->world.addConstraint(f->m_constraint, !j->enableCollision);
            f->m_builtFor[0] = a;
            f->m_builtFor[1] = b;
        }
    }
    // Refiltering touches all objects, so it is asked for only when the set of joined bodies has
    // changed.
    if (pairs != m_jointPairs) {
        m_jointPairs = std::move(pairs);
        m_refilter = true;
    }
}

// The order matters: colliders refresh shapes and frames, bodies are built from those, and joints
// need bodies that are already in the world. Refiltering follows once the joint pairs are known.
void PhysicsWorld3D::SyncTransforms() {
    auto colliders = m_colliders;
    for (auto* c : colliders) SyncCollider(c);
    std::map<Rigidbody*, std::vector<Collider*>> children;
    // Triggers stay out of the compounds because they must not push anything, and a collider
    // without a shape has nothing to add.
    for (auto* c : colliders)
        if (c->m_binding && c->m_binding->attached && !c->isTrigger && c->m_binding->shape)
            children[c->m_binding->attached].push_back(c);
    auto bodies = m_bodies;
    // A body without colliders gets an empty list here and is still simulated.
    for (auto* rb : bodies) SyncBody(rb, children[rb]);
    SyncJoints();
    if (m_refilter) {
        m_refilter = false;
        // Pairs are filtered when they form: take everything out and back in so the new rules apply.
        for (auto* rb : bodies)
            if (rb->m_motion && rb->m_motion->inWorld) {
                m_bullet->world.removeRigidBody(rb->m_body);
                m_bullet->world.addRigidBody(rb->m_body);
            }
        for (auto* c : colliders)
            if (c->m_binding && c->m_binding->statik) {
                m_bullet->world.removeCollisionObject(c->m_binding->statik.get());
                m_bullet->world.addCollisionObject(c->m_binding->statik.get(), btBroadphaseProxy::StaticFilter,
                                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            }
        WakeAll();
    }
    // Comes last, because SyncBody first has to rebuild the compounds that point to replaced
    // shapes.
    m_retired.clear();
}

// ---- step ----

// The springs are solved together as implicit (backward Euler) soft constraints, by a few rounds of sequential
// impulses: each spring's impulse is the one it gives at the end of the step, the bodies' gravity and pending forces
// counted in, so resting lengths stay those of the force law. An explicit force would blow up on light bodies
// pulled at a lever (a small sphere's tiny inertia turns a moderate spring into a stiffness no fixed step can
// follow), and several springs on one body need the rounds to agree.
void PhysicsWorld3D::ApplySprings(float dt) {
    struct Row {
        btRigidBody* a;
        btRigidBody* b; // null for a fixed world point
        btVector3 n, ra, rb;
        float stretch, drift, soft, k, w, impulse;
    };
    std::vector<Row> rows;
    // The speed along n that a unit impulse at lever r gives the body. At the centre of mass the
    // turning part vanishes, and a mass of 2 gives 0.5.
    auto inverseMass = [](const btRigidBody* body, const btVector3& r, const btVector3& n) {
        return body->getInvMass() + (body->getInvInertiaTensorWorld() * r.cross(n)).cross(r).dot(n);
    };
    // The acceleration the body will get from its gravity and pending forces; a body with no
    // inverse mass gets none.
    auto drift = [](const btRigidBody* body) {
        return body->getInvMass() > 0.0f ? body->getGravity() + body->getTotalForce() * body->getInvMass()
                                         : btVector3(0, 0, 0);
    };
    for (auto* j : m_joints) {
        auto* s = dynamic_cast<SpringJoint*>(j);
        if (!s) continue;
        Rigidbody* own = s->attachedRigidbody();
        Rigidbody* other = s->connectedBody.Get();
        bool wantsOther = s->connectedBody.LifeToken() != nullptr;
        // Leaves out springs whose own body is missing, whose connected body was set but is gone,
        // or that connect a body to itself.
        if (!own || !own->m_body || (wantsOther && (!other || !other->m_body)) || other == own) continue;
        s->ConfigureOnce();
        Vector3 a = s->AnchorWorld(), b = s->ConnectedAnchorWorld();
        Vector3 d = b - a;
        float dist = d.Magnitude();
        float lo = std::min(s->minDistance, s->maxDistance), hi = std::max(s->minDistance, s->maxDistance);
        // Inside the range the spring is slack. With limits 1 and 2, a distance of 3 gives +1 and
        // pulls together, 0.5 gives -0.5 and pushes apart, and 1.5 gives 0.
        float excess = dist > hi ? dist - hi : (dist < lo ? dist - lo : 0.0f);
        // Negative and NaN settings count as 0.
        float k = std::max(0.0f, s->spring), c = std::max(0.0f, s->damper);
        // Anchors that coincide give no direction to push along, and dividing by their distance
        // would fail.
        if (excess == 0.0f || dist < 1e-6f || !std::isfinite(excess) || !(k + c > 0.0f)) continue;
        Row r;
        r.a = own->m_body;
        r.b = other ? other->m_body : nullptr;
        r.n = BT(d / dist);
        r.ra = BT(a - own->worldCenterOfMass());
        r.rb = other ? BT(b - other->worldCenterOfMass()) : btVector3(0, 0, 0);
        r.stretch = excess;
        // How the stretch rate would change over the step without any spring.
        r.drift = dt * ((r.b ? drift(r.b) : btVector3(0, 0, 0)) - drift(r.a)).dot(r.n);
        // Stiffness times dt acts as extra damping, because the stretch at the end of the step
        // depends on the speed at its end.
        r.soft = c + k * dt;
        r.k = k;
        r.w = inverseMass(r.a, r.ra, r.n) + (r.b ? inverseMass(r.b, r.rb, r.n) : 0.0f);
        r.impulse = 0.0f;
        rows.push_back(r);
    }
    constexpr int ROUNDS = 8;
    for (int round = 0; round < ROUNDS; ++round) {
        for (Row& r : rows) {
            btVector3 va = r.a->getVelocityInLocalPoint(r.ra);
            btVector3 vb = r.b ? r.b->getVelocityInLocalPoint(r.rb) : btVector3(0, 0, 0);
            float rate = (vb - va).dot(r.n) + r.drift;
            // Solves for the missing part of the impulse, using the velocity that earlier rows
            // have already changed. With dt 0.02, spring 100, no damper, stretch 1, w 1 and bodies
            // at rest, soft is 2 and the first step is 2 / 1.04 = 1.923. The next round finds a
            // rate of -1.923 and a step of 0, so a lone spring settles at once.
            float step = (dt * (r.k * r.stretch + r.soft * rate) - r.impulse) / (1.0f + r.w * dt * r.soft);
            if (!std::isfinite(step)) continue;
            r.impulse += step;
            // n runs from a to b, so a positive impulse pulls a towards b, and b gets the
            // opposite.
            r.a->applyImpulse(r.n * step, r.ra);
            if (r.b) r.b->applyImpulse(-r.n * step, r.rb);
        }
    }
    // An impulse does not wake a sleeping body by itself.
    for (Row& r : rows) {
        r.a->activate(true);
        if (r.b) r.b->activate(true);
    }
}

void PhysicsWorld3D::Step(float dt) {
    // The negated comparison also rejects NaN. The flag turns away a Step called while another one
    // is running.
    if (!(dt > 0.0f) || !std::isfinite(dt) || m_stepping) return;
    m_stepping = true;
    SyncTransforms();
    for (auto* rb : m_bodies) {
        btRigidBody* body = rb->m_body;
        if (!body || !rb->m_motion->inWorld) continue;
        // Kept because the solver changes the velocities, while collision messages report the
        // speed at which the two sides met.
        rb->m_velocityBeforeStep = V3(body->getLinearVelocity());
        // If only one of the two was requested, the other keeps its present value. Each request
        // counts for one step and is cleared afterwards.
        if (rb->m_movePosition || rb->m_moveRotation) {
            Vector3 p = rb->m_movePosition ? *rb->m_movePosition : rb->position();
            Quaternion q = rb->m_moveRotation ? rb->m_moveRotation->Normalized() : rb->rotation();
            btTransform xf = Xf(p + q * rb->m_centerOfMass, q);
            if (rb->isKinematic) {
                rb->m_motion->motion.xf = xf;
            } else {
                body->setWorldTransform(xf);
                body->setInterpolationWorldTransform(xf);
                body->activate(true);
            }
            rb->m_movePosition.reset();
            rb->m_moveRotation.reset();
        }
        if (rb->isKinematic) continue;
        // Frozen axes keep still whatever set the velocity.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
        // Drag as the usual damping form, and the spin limit.
        float ld = std::isfinite(rb->drag) ? std::max(0.0f, rb->drag) : 0.0f;
        float ad = std::isfinite(rb->angularDrag) ? std::max(0.0f, rb->angularDrag) : 0.0f;
        // This form stays between 0 and 1 however large the drag is. Drag 5 with dt 0.02 gives 1 /
        // 1.1, about 0.909.
        body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + dt * ld)));
        btVector3 w = body->getAngularVelocity() * (1.0f / (1.0f + dt * ad));
        float maxW = std::isfinite(rb->maxAngularVelocity) ? std::max(0.0f, rb->maxAngularVelocity) : 7.0f;
        // Shortens the spin and keeps its axis. The length is above a limit of at least 0 here, so
        // normalizing does not divide by zero.
        if (w.length() > maxW) w = w.normalized() * maxW;
        body->setAngularVelocity(w);
    }
    // Comes after drag and the spin limit so that the springs see the final velocities, and before
    // the step because that uses up the pending forces they count in.
    ApplySprings(dt);
    // Resets the solver's random seed, so a step does not depend on how many were run before it.
    m_bullet->solver.reset();
    m_bullet->world.getSolverInfo().m_numIterations = std::max(1, solverIterations);
    // With 0 substeps Bullet advances by exactly dt in one go, without collecting or interpolating
    // time.
    m_bullet->world.stepSimulation(dt, 0);
    for (auto* rb : m_bodies) WriteBack(rb);
    // Must run before the colliders are synced again, since that can remove static objects and
    // their contacts.
    CollectContacts();
    // Triggers look at the poses after the step.
    for (auto* c : std::vector<Collider*>(m_colliders)) SyncCollider(c);
    CollectTriggers();
    auto events = m_tracker.Finish();
    // Cleared before the messages go out, when the step's own work is finished.
    m_stepping = false;
    Dispatch(events);
}

void PhysicsWorld3D::WriteBack(Rigidbody* rb) {
    if (!rb->m_body || !rb->m_motion->inWorld || rb->isKinematic) {
        if (rb->m_body && rb->isKinematic) {
            // A kinematic body ends where it was sent; the transform follows a MovePosition.
            btTransform xf = rb->m_motion->motion.xf;
            Quaternion q = Q(xf.getRotation());
            Vector3 p = V3(xf.getOrigin()) - q * rb->m_centerOfMass;
            Transform* t = rb->transform();
            // A kinematic body that was not sent anywhere still has its synced pose, so its
            // transform is left alone.
            if (t && !SamePose(p, q, rb->m_syncedPosition, rb->m_syncedRotation)) {
                t->SetPosition(p);
                t->SetRotation(q);
                rb->m_syncedPosition = t->position();
                rb->m_syncedRotation = t->rotation();
            }
        }
        return;
    }
    Transform* t = rb->transform();
    if (!t) return;
    const btTransform& xf = rb->m_body->getWorldTransform();
    Quaternion q = Q(xf.getRotation());
    Vector3 p = V3(xf.getOrigin()) - q * rb->m_centerOfMass;
    if (SamePose(p, q, rb->m_syncedPosition, rb->m_syncedRotation)) return;
    t->SetPosition(p);
    t->SetRotation(q);
    // Read back from the transform rather than copied, so that rounding inside it does not look
    // like a move by code at the next sync.
    rb->m_syncedPosition = t->position();
    rb->m_syncedRotation = t->rotation();
}

void PhysicsWorld3D::CollectContacts() {
    btDispatcher* d = m_bullet->world.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        btPersistentManifold* pm = d->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        auto c0s = CollidersOf(o0), c1s = CollidersOf(o1);
        // A contact can only be reported between colliders. Past this check both objects are known
        // to be in the proxy map, so the lookups below succeed.
        if (c0s.empty() || c1s.empty()) continue;
        auto i0 = m_bullet->proxies.find(o0), i1 = m_bullet->proxies.find(o1);
        const Rigidbody* r0 = i0->second.body;
        const Rigidbody* r1 = i1->second.body;
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& pt = pm->getContactPoint(k);
            // Bullet keeps points while the surfaces are slightly apart, and those beyond the
            // limit are not yet a touch.
            if (pt.getDistance() > TOUCH_DISTANCE) continue;
            // For a body, the point's index names the compound child it belongs to. An index out
            // of range, such as -1, falls back to the first child.
            auto pick = [](const std::vector<Collider*>& list, int index) {
                return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                                          : list.front();
            };
            Collider* a = r0 ? pick(c0s, pt.m_index0) : c0s.front();
            Collider* b = r1 ? pick(c1s, pt.m_index1) : c1s.front();
            ContactData data;
            data.points.push_back(V3((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f));
            data.separations.push_back(pt.getDistance());
            // Bullet's normal points from its second object to its first, so it is negated to run
            // from a to b. The impulse below follows the same direction.
            data.normals.push_back(-V3(pt.m_normalWorldOnB));
            data.impulse = -V3(pt.m_normalWorldOnB) * pt.getAppliedImpulse();
            Vector3 va = r0 ? r0->m_velocityBeforeStep : Vector3::zero;
            Vector3 vb = r1 ? r1->m_velocityBeforeStep : Vector3::zero;
            data.relativeVelocity = vb - va;
            // Sent once per contact point, so a pair with four points is reported four times in
            // one step.
            m_tracker.Touch(a, b, false, data);
        }
    }
}

void PhysicsWorld3D::CollectTriggers() {
    for (auto* t : std::vector<Collider*>(m_colliders)) {
        if (!t->isTrigger || !t->m_binding || !t->m_binding->queryInWorld) continue;
        ProbeCallback cb;
        cb.self = &t->m_binding->query;
        m_bullet->query.contactTest(&t->m_binding->query, cb);
        for (const btCollisionObject* o : cb.hits) {
            auto it = m_bullet->proxies.find(o);
            if (it == m_bullet->proxies.end() || !it->second.collider) continue;
            Collider* other = it->second.collider;
            if (other == t) continue;
            // The trigger enabled first reports the pair: of orders 3 and 7, the one with 3 does.
            if (other->isTrigger && other->m_order < t->m_order) continue; // two triggers are reported once
            Rigidbody* rt = t->m_binding->attached;
            Rigidbody* ro = other->m_binding ? other->m_binding->attached : nullptr;
            if (rt && rt == ro) continue;
            // At least one side needs a body; two colliders without one do not trigger each other.
            if (!rt && !ro) continue;
            if (!MayTouch(t, other)) continue;
            m_tracker.Touch(t, other, true, ContactData{});
        }
    }
}

std::vector<Collider*> PhysicsWorld3D::Overlap(btCollisionShape& probe, const Vector3& p, const Quaternion& q,
                                               int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!Finite(p)) return out;
    // Brings the query world up to date, so that objects moved by code since the last step are
    // found where they are now.
    SyncTransforms();
    btCollisionObject object;
    object.setCollisionShape(&probe);
    object.setWorldTransform(Xf(p, q));
    ProbeCallback cb;
    cb.self = &object;
    m_bullet->query.contactTest(&object, cb);
    bool seeTriggers = SeesTriggers(triggers);
    // Walks the registry instead of the hits, so the results come in the order the colliders were
    // enabled and not by memory address.
    for (auto* c : m_colliders) {
        if (!c->m_binding || !cb.hits.count(&c->m_binding->query)) continue;
        if (c->isTrigger && !seeTriggers) continue;
        int layer = LayerOf(c);
        // The range check comes first because a shift by a negative number or by more than 31 is
        // undefined. A mask of 5 lets layers 0 and 2 through.
        if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u)) continue;
        out.push_back(c);
    }
    return out;
}

void PhysicsWorld3D::Dispatch(const std::vector<Tracker::Event>& events) {
    // The four tables are indexed by the event's phase, so Enter, Stay and Exit must keep the
    // order of that enum.
    static const char* const TRIGGER[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    static const char* const COLLISION[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    static void (ITriggerHandler::*const TRIGGER_CALLS[])(Collider*) = {
        &ITriggerHandler::OnTriggerEnter, &ITriggerHandler::OnTriggerStay, &ITriggerHandler::OnTriggerExit};
    static void (ICollisionHandler::*const COLLISION_CALLS[])(const Collision&) = {
        &ICollisionHandler::OnCollisionEnter, &ICollisionHandler::OnCollisionStay, &ICollisionHandler::OnCollisionExit};
    ContactDispatch::ForEachSide(events, [&](const Tracker::Event& e, int side, Collider* self, Collider* other) {
        Rigidbody* selfBody = self->attachedRigidbody();
        int phase = static_cast<int>(e.phase);
        if (e.trigger) {
            ContactDispatch::DeliverPhase(self, selfBody, phase, TRIGGER, TRIGGER_CALLS, std::any(other), other);
            return;
        }
        // Both sides get a Collision of their own, as the other collider and the signs differ
        // between them.
        auto collision = std::make_shared<Collision>();
        collision->collider = other;
        collision->rigidbody = other->attachedRigidbody();
        float sign = side == 0 ? -1.0f : 1.0f; // stored normals run from a to b
        // Stored as b's velocity minus a's, so side a takes it as it is and side b negates it;
        // each side sees the other's speed relative to its own.
        collision->relativeVelocity = e.payload.relativeVelocity * (side == 0 ? 1.0f : -1.0f);
        // Turned to point at the receiver, like the normals. For a ball (a) on a floor (b) the
        // stored normal is (0,-1,0): the ball gets (0,1,0) and the floor (0,-1,0).
        collision->impulse = e.payload.impulse * (side == 0 ? -1.0f : 1.0f);
        for (size_t i = 0; i < e.payload.points.size(); ++i) {
            ContactPoint cp;
            cp.point = e.payload.points[i];
            cp.normal = i < e.payload.normals.size() ? e.payload.normals[i] * sign : Vector3::zero;
            cp.separation = i < e.payload.separations.size() ? e.payload.separations[i] : 0.0f;
            cp.thisCollider = self;
            cp.otherCollider = other;
            collision->contacts.push_back(cp);
        }
        ContactDispatch::DeliverPhase(self, selfBody, phase, COLLISION, COLLISION_CALLS, std::any(collision),
                                      *collision);
    });
}

} // namespace engine
