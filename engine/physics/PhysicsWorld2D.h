#pragma once
// The 2D world of one runtime: the registry of enabled colliders, bodies and joints, the dynamics (bodies, contacts
// and joints of the 2D dynamics library), trigger overlaps found by our own geometry, and the contact messages.
//
// Rules:
//  - Colliders collide (and send collision messages) when at least one side is a dynamic body; kinematic and
//    static sides alone do not.
//  - A trigger touches a collider when at least one of the two has a simulated, non-static rigid body (kinematic
//    counts); a trigger does not push anything.
//  - Colliders of one body never touch each other; ignored layer pairs and ignored collider pairs never touch.
// Step: the transforms moved by code go to the bodies, the world advances, dynamic bodies write their pose back, and
// the pairs that now touch are compared with the previous step's to send Enter, Stay and Exit.
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/CollisionIgnores.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Geometry2D.h"

class b2World;
class b2Body;

namespace engine {

class Collider2D;
class Component;
class Rigidbody2D;
class Joint2D;

class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    Vector2 gravity{0.0f, -9.81f};
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    void Add(Collider2D* collider);
    // Ends the collider's contacts with Exit messages unless notify is false (a collider already half gone).
    void Remove(Collider2D* collider, bool notify = true);
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Joint2D* joint);
    void Remove(Joint2D* joint);

    // Brings bodies, fixtures and joints in line with the transforms and settings.
    void SyncTransforms();
    void Step(float deltaTime);

    // Enabled colliders on active objects, in the order they were enabled.
    const std::vector<Collider2D*>& Colliders() const { return m_colliders; }

    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void ForgetIgnores(const Collider2D* collider);
    // Layers and ignored pairs; not the body rules.
    bool MayTouch(const Collider2D* a, const Collider2D* b) const;

    bool IsTouching(const Collider2D* a, const Collider2D* b) const;
    // Applies the body's mass settings now (impulses need the mass of this moment).
    void RefreshMass(Rigidbody2D* body) { SyncMass(body); }
    b2World& world() { return *m_world; }

    // Contact details between two colliders, `a` first: normals point from a towards b.
    struct ContactData {
        std::vector<Vector2> points;
        std::vector<float> separations;
        Vector2 normal;
        Vector2 relativeVelocity; // b's velocity minus a's
        void Merge(const ContactData& other, bool sameOrder);
    };

private:
    class Filter;
    using Tracker = ContactTracker<Collider2D, ContactData>;

    void SyncBody(Rigidbody2D* rb);
    void SyncCollider(Collider2D* c);
    void SyncMass(Rigidbody2D* rb);
    void SyncJoint(Joint2D* j);
    void DestroyFixtures(Collider2D* c);
    void DestroyJointsOf(b2Body* body);
    void DestroyJoint(Joint2D* j);
    void WakeAll();
    void WriteBack(Rigidbody2D* rb, float dt);
    void CollectContacts();
    void CollectTriggers();
    void Dispatch(const std::vector<Tracker::Event>& events);
    static Pose2D PoseOf(const Component* c);

    std::unique_ptr<b2World> m_world;
    std::unique_ptr<Filter> m_filter;
    b2Body* m_ground = nullptr;
    std::vector<Collider2D*> m_colliders;
    std::vector<Rigidbody2D*> m_bodies;
    std::vector<Joint2D*> m_joints;
    Tracker m_tracker;
    CollisionIgnores m_ignores;
    int m_nextOrder = 0;
    bool m_stepping = false;
};

} // namespace engine
