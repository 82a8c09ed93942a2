#pragma once
// A 3D body simulated by the 3D world: the colliders on its object and below it move with it. A dynamic body
// falls, takes forces and writes its position and rotation back to the transform after each fixed step; a
// kinematic one moves only by code (transform, MovePosition) and pushes dynamic ones.
// Settings are plain fields read at every fixed step; velocities and forces reach the simulation at once.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld3D;

class Rigidbody : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Rigidbody>& c);
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;        // velocity scales by 1 / (1 + dt * drag) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints_None;
    float maxAngularVelocity = 7.0f; // radians per second

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const; // radians per second about each world axis
    void SetAngularVelocity(const Vector3& w);

    // The body's pose in the simulation; setting it moves the transform now and the body at the next step.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    // Moves the body there during the next fixed step; a kinematic body sweeps and pushes what is in the way.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // In the object's local space; computed from the colliders (volume-weighted centres) until set.
    Vector3 centerOfMass() const { return m_centerOfMass; }
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("mass", mass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("constraints", constraints);
        v("maxAngularVelocity", maxAngularVelocity);
    }

    btRigidBody* Body() const { return m_body; }

private:
    friend class PhysicsWorld3D;
    struct Motion;
    PhysicsWorld3D* m_world = nullptr;
    btRigidBody* m_body = nullptr; // owned by the world
    Motion* m_motion = nullptr;
    std::vector<Collider*> m_children; // the colliders in the body's shape, in child order
    std::uint64_t m_structureKey = 0;
    Vector3 m_centerOfMass;
    bool m_centerOfMassSet = false;
    // What the world last wrote to or read from the transform, to see moves made by code.
    Vector3 m_syncedPosition;
    Quaternion m_syncedRotation = Quaternion::identity;
    bool m_synced = false;
    std::optional<Vector3> m_movePosition;
    std::optional<Quaternion> m_moveRotation;
    Vector3 m_velocityBeforeStep;
};

} // namespace engine
