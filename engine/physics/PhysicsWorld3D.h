#pragma once
// The 3D world of one runtime: the registry of enabled colliders, bodies and joints; the dynamics (bodies, contacts
// and fixed joints of the 3D rigid-body library, springs applied as forces here); trigger and overlap tests of the
// same library on a second world that holds every collider as it stands; ray queries by our own geometry.
//
// Rules:
//  - Collision messages need a non-kinematic Rigidbody on at least one side; kinematic and static colliders do not
//    collide with each other.
//  - A trigger touches a collider when at least one of the two has a Rigidbody (kinematic counts).
//  - Colliders of one body never touch each other; ignored layer pairs and ignored collider pairs never touch;
//    bodies joined by a joint with enableCollision off do not collide. For a body of several colliders, the body
//    pair collides while any of its collider pairs may.
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionIgnores.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld3D {
public:
    PhysicsWorld3D();
    ~PhysicsWorld3D();
    PhysicsWorld3D(const PhysicsWorld3D&) = delete;
    PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    bool queriesHitBackfaces = false;
    int solverIterations = 10;

    void Add(Collider* collider);
    // Ends the collider's contacts with Exit messages unless notify is false (a collider already half gone).
    void Remove(Collider* collider, bool notify = true);
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Joint* joint);
    void Remove(Joint* joint);

    void SyncTransforms();
    void Step(float deltaTime);

    const std::vector<Collider*>& Colliders() const { return m_colliders; }
    bool SeesTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    // Colliders overlapping a solid of the given shape and pose, in enabling order; layer and trigger filters apply.
    std::vector<Collider*> Overlap(btCollisionShape& probe, const Vector3& position, const Quaternion& rotation,
                                   int layerMask, QueryTriggerInteraction triggers);

    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void ForgetIgnores(const Collider* collider);
    bool MayTouch(const Collider* a, const Collider* b) const;
    bool IsTouching(const Collider* a, const Collider* b) const;

    struct ContactData {
        std::vector<Vector3> points;
        std::vector<float> separations;
        std::vector<Vector3> normals; // from a towards b
        Vector3 relativeVelocity;     // b's velocity minus a's
        Vector3 impulse;              // on b, summed
        void Merge(const ContactData& other, bool sameOrder);
    };

    // Used by the filter of the dynamics library.
    bool MayCollideObjects(const btCollisionObject* a, const btCollisionObject* b) const;

private:
    struct Bullet;
    struct Proxy;
    using Tracker = ContactTracker<Collider, ContactData>;

    void SyncCollider(Collider* c);
    void SyncBody(Rigidbody* rb, const std::vector<Collider*>& children);
    void RebuildBody(Rigidbody* rb, const std::vector<Collider*>& children);
    void SyncJoints();
    void ApplySprings(float dt);
    void WriteBack(Rigidbody* rb);
    void CollectContacts();
    void CollectTriggers();
    void Dispatch(const std::vector<Tracker::Event>& events);
    void DestroyBinding(Collider* c);
    void DestroyConstraintsOf(Rigidbody* rb);
    void WakeAll();
    std::vector<Collider*> CollidersOf(const btCollisionObject* o) const;

    std::unique_ptr<Bullet> m_bullet;
    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;
    std::vector<Joint*> m_joints;
    Tracker m_tracker;
    CollisionIgnores m_ignores;
    std::set<std::pair<const Rigidbody*, const Rigidbody*>> m_jointPairs; // bodies joined without collision
    std::vector<std::unique_ptr<btCollisionShape>> m_retired; // shapes replaced this sync, freed after it
    int m_nextOrder = 0;
    bool m_refilter = false;
    bool m_stepping = false;
};

} // namespace engine
