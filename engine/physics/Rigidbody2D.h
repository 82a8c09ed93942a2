#pragma once
// A 2D body simulated by the 2D world: the colliders on its object and below it move with it. Dynamic bodies fall,
// take forces and write their position and rotation back to the transform after each fixed step; kinematic bodies
// move only by code (transform, MovePosition) and push dynamic ones; static bodies do not move.
// Settings are plain fields read at every fixed step; velocities and forces reach the simulation at once.
#include <optional>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;

class Rigidbody2D : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Rigidbody2D>& c);
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1.0f;          // ignored while useAutoMass: then density times area of the colliders
    bool useAutoMass = false;
    float drag = 0.0f;          // linear damping: velocity scales by 1 / (1 + dt * drag) each step
    float angularDrag = 0.05f;
    float gravityScale = 1.0f;
    bool simulated = true;      // false takes the body and its colliders out of the simulation
    int constraints = RigidbodyConstraints2D_None;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool value) { bodyType = value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const; // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // The body's pose in the simulation; setting it teleports the body and its transform.
    Vector2 position() const;
    void SetPosition(Vector2 p);
    float rotation() const; // degrees
    void SetRotation(float degrees);
    // Moves the body there during the next fixed step: a kinematic body sweeps and pushes what is in the way.
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPosition, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    Vector2 worldCenterOfMass() const;
    Vector2 GetPointVelocity(Vector2 worldPoint) const;

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("bodyType", bodyType);
        v("mass", mass);
        v("useAutoMass", useAutoMass);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("gravityScale", gravityScale);
        v("simulated", simulated);
        v("constraints", constraints);
    }

    b2Body* Body() const { return m_body; }

private:
    friend class PhysicsWorld2D;
    PhysicsWorld2D* m_world = nullptr;
    b2Body* m_body = nullptr;
    // What the world last wrote to or read from the transform, to see moves made by code.
    Vector2 m_syncedPosition;
    float m_syncedAngle = 0.0f;
    bool m_synced = false;
    std::optional<Vector2> m_movePosition;
    std::optional<float> m_moveRotation; // radians
    bool m_movedKinematic = false;
    Vector2 m_velocityBeforeStep;
    std::uint64_t m_massKey = 0;
};

} // namespace engine
