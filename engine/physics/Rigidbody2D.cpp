/*
 * Passes velocity, force and pose calls to the Box2D body in m_body, converting between the
 * degrees used here and Box2D's radians. Setting the pose moves transform and body together, while
 * MovePosition and MoveRotation only store a target for the world to use. Forces act on dynamic
 * bodies alone, judged by the Box2D body's own type rather than the bodyType field.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
b2Vec2 B2(Vector2 v) { return b2Vec2(v.x, v.y); }
Vector2 V2(const b2Vec2& v) { return Vector2(v.x, v.y); }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

Rigidbody2D::~Rigidbody2D() {
    if (m_world) m_world->Remove(this);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) s->world2D().Add(this);
}
void Rigidbody2D::OnDisable() {
    if (m_world) m_world->Remove(this);
}
void Rigidbody2D::OnDestroy() {
    if (m_world) m_world->Remove(this);
}

Vector2 Rigidbody2D::velocity() const { return m_body ? V2(m_body->GetLinearVelocity()) : Vector2(); }
void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!m_body || !Finite(v) || bodyType == RigidbodyType2D::Static) return;
    m_body->SetLinearVelocity(B2(v));
    // A zero velocity leaves a sleeping body asleep, so clearing it every frame does not keep the
    // body awake.
    if (v.SqrMagnitude() > 0.0f) m_body->SetAwake(true);
}
float Rigidbody2D::angularVelocity() const { return m_body ? m_body->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f; }
void Rigidbody2D::SetAngularVelocity(float deg) {
    if (!m_body || !std::isfinite(deg) || bodyType == RigidbodyType2D::Static) return;
    m_body->SetAngularVelocity(deg * Mathf::Deg2Rad);
    if (deg != 0.0f) m_body->SetAwake(true);
}

Vector2 Rigidbody2D::position() const {
    if (m_body) return V2(m_body->GetPosition());
    return transform() ? Vector2(transform()->position()) : Vector2();
}
void Rigidbody2D::SetPosition(Vector2 p) {
    if (!Finite(p)) return;
    if (Transform* t = transform()) t->SetPosition(Vector3(p.x, p.y, t->position().z));
    if (m_body) {
        m_body->SetTransform(B2(p), m_body->GetAngle());
        m_body->SetAwake(true);
        // Recorded so that the world does not take the transform change above for a separate move
        // made by code.
        m_syncedPosition = p;
    }
}
// The body's angle is not wrapped: after SetRotation(450) this answers about 450, not 90.
float Rigidbody2D::rotation() const {
    if (m_body) return m_body->GetAngle() * Mathf::Rad2Deg;
    return transform() ? transform()->eulerAngles().z : 0.0f;
}
void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    if (Transform* t = transform()) {
        Vector3 e = t->eulerAngles();
        t->SetEulerAngles(Vector3(e.x, e.y, degrees));
    }
    if (m_body) {
        m_body->SetTransform(m_body->GetPosition(), degrees * Mathf::Deg2Rad);
        m_body->SetAwake(true);
        m_syncedAngle = degrees * Mathf::Deg2Rad;
    }
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (Finite(p)) m_movePosition = p;
}
void Rigidbody2D::MoveRotation(float degrees) {
    if (std::isfinite(degrees)) m_moveRotation = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!m_body || !Finite(force) || m_body->GetType() != b2_dynamicBody) return;
    // An impulse becomes velocity at once through the body's mass, so a mass field changed since
    // the last step has to be brought in first. With mass 2, an impulse of (0, 6) adds 3 to the y
    // velocity. A force waits for the step instead.
    if (mode == ForceMode2D::Impulse) m_world->RefreshMass(this);
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulseToCenter(B2(force), true);
    else
        m_body->ApplyForceToCenter(B2(force), true);
}
void Rigidbody2D::AddRelativeForce(Vector2 force, ForceMode2D mode) {
    if (!m_body) return;
    // Turns the vector without moving it: on a body rotated by 90 degrees, (1, 0) becomes (0, 1).
    AddForce(V2(m_body->GetWorldVector(B2(force))), mode);
}
void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 at, ForceMode2D mode) {
    if (!m_body || !Finite(force) || !Finite(at) || m_body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) m_world->RefreshMass(this);
    // Off the centre of mass this also turns the body: a force (0, 10) applied 2 units to the
    // right of it adds a torque of 20.
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyLinearImpulse(B2(force), B2(at), true);
    else
        m_body->ApplyForce(B2(force), B2(at), true);
}
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!m_body || !std::isfinite(torque) || m_body->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Impulse) m_world->RefreshMass(this);
    if (mode == ForceMode2D::Impulse)
        m_body->ApplyAngularImpulse(torque, true);
    else
        m_body->ApplyTorque(torque, true);
}

Vector2 Rigidbody2D::worldCenterOfMass() const { return m_body ? V2(m_body->GetWorldCenter()) : position(); }
Vector2 Rigidbody2D::GetPointVelocity(Vector2 p) const {
    // Takes the world point itself, not an offset, and includes the spin: at 90 degrees per
    // second, a point 2 units right of the centre gains about 3.14 upwards.
    return m_body ? V2(m_body->GetLinearVelocityFromWorldPoint(B2(p))) : Vector2();
}

// False without a body, so IsSleeping() then answers true.
bool Rigidbody2D::IsAwake() const { return m_body && m_body->IsAwake(); }
void Rigidbody2D::Sleep() {
    // Box2D also clears the velocities and pending forces when it puts a body to sleep.
    if (m_body) m_body->SetAwake(false);
}
void Rigidbody2D::WakeUp() {
    if (m_body) m_body->SetAwake(true);
}

} // namespace engine
