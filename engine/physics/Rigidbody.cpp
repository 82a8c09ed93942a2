/*
 * Passes velocity, force and pose calls to the Bullet body in m_body, and enters or leaves the 3D
 * world as the component is enabled, disabled or destroyed. Velocities and forces reach the body
 * at once, but are dropped without a body or while isKinematic is set. Pose changes go to the
 * transform or wait as a move target until a step takes them up. Without a body, pose getters read
 * the transform and velocity getters answer zero.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
btVector3 BT(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 V3(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
Quaternion Q(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

Rigidbody::~Rigidbody() {
    if (m_world) m_world->Remove(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) s->world3D().Add(this);
}
void Rigidbody::OnDisable() {
    if (m_world) m_world->Remove(this);
}
void Rigidbody::OnDestroy() {
    if (m_world) m_world->Remove(this);
}

Vector3 Rigidbody::velocity() const { return m_body ? V3(m_body->getLinearVelocity()) : Vector3::zero; }
void Rigidbody::SetVelocity(const Vector3& v) {
    if (!m_body || !Finite(v) || isKinematic) return;
    m_body->setLinearVelocity(BT(v));
    m_body->activate(true);
}
Vector3 Rigidbody::angularVelocity() const { return m_body ? V3(m_body->getAngularVelocity()) : Vector3::zero; }
void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!m_body || !Finite(w) || isKinematic) return;
    m_body->setAngularVelocity(BT(w));
    m_body->activate(true);
}

// Bullet puts a body's origin at its centre of mass, so the rotated local centre is taken off to
// get the object's position. Origin (0, 3, 0), centre (0, 1, 0) and a quarter turn about z give
// (0, 3, 0) - (-1, 0, 0) = (1, 3, 0).
Vector3 Rigidbody::position() const {
    if (!m_body) return transform() ? transform()->position() : Vector3::zero;
    const btTransform& xf = m_body->getWorldTransform();
    return V3(xf.getOrigin()) - Q(xf.getRotation()) * m_centerOfMass;
}
Quaternion Rigidbody::rotation() const {
    if (!m_body) return transform() ? transform()->rotation() : Quaternion::identity;
    return Q(m_body->getWorldTransform().getRotation());
}

// While a body exists, position() keeps answering the old pose until that step, though the
// transform already has the new one.
void Rigidbody::SetPosition(const Vector3& p) {
    if (!Finite(p)) return;
    if (Transform* t = transform()) t->SetPosition(p);
    m_synced = false; // the next step puts the body there
}
void Rigidbody::SetRotation(const Quaternion& q) {
    if (Transform* t = transform()) t->SetRotation(q.Normalized());
    m_synced = false;
}
void Rigidbody::MovePosition(const Vector3& p) {
    if (Finite(p)) m_movePosition = p;
}
void Rigidbody::MoveRotation(const Quaternion& q) { m_moveRotation = q; }

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!m_body || !Finite(f) || isKinematic) return;
    float m = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
    btVector3 factor = m_body->getLinearFactor();
    // Force and Acceleration add up in Bullet until the step, and Bullet applies the linear factor
    // to them itself. The other two write the velocity directly, so factor must mask it here. With
    // mass 2, an Impulse of (0, 10, 0) adds 5 to the y velocity, a VelocityChange adds 10.
    switch (mode) {
        case ForceMode::Force: m_body->applyCentralForce(BT(f)); break;
        case ForceMode::Acceleration: m_body->applyCentralForce(BT(f * m)); break;
        case ForceMode::Impulse: m_body->setLinearVelocity(m_body->getLinearVelocity() + BT(f / m) * factor); break;
        case ForceMode::VelocityChange: m_body->setLinearVelocity(m_body->getLinearVelocity() + BT(f) * factor); break;
    }
    m_body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& at, ForceMode mode) {
    if (!m_body || !Finite(f) || !Finite(at) || isKinematic) return;
    AddForce(f, mode);
    // The turning part: the lever about the centre of mass.
    Vector3 lever = at - worldCenterOfMass();
    AddTorque(Vector3::Cross(lever, f), mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!m_body || !Finite(t) || isKinematic) return;
    btVector3 factor = m_body->getAngularFactor();
    switch (mode) {
        case ForceMode::Force: m_body->applyTorque(BT(t)); break;
        case ForceMode::Acceleration: {
            // Bullet multiplies torque by the inverse inertia; multiplying by the inertia first
            // cancels that and leaves t as the angular acceleration.
            btMatrix3x3 inertia = m_body->getInvInertiaTensorWorld().inverse();
            m_body->applyTorque(inertia * BT(t));
            break;
        }
        case ForceMode::Impulse: m_body->applyTorqueImpulse(BT(t)); break;
        case ForceMode::VelocityChange: m_body->setAngularVelocity(m_body->getAngularVelocity() + BT(t) * factor); break;
    }
    m_body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) return;
    m_centerOfMass = local;
    m_centerOfMassSet = true;
}
void Rigidbody::ResetCenterOfMass() { m_centerOfMassSet = false; }

Vector3 Rigidbody::worldCenterOfMass() const {
    if (m_body) return V3(m_body->getWorldTransform().getOrigin());
    return transform() ? transform()->position() + transform()->rotation() * m_centerOfMass : m_centerOfMass;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    if (!m_body) return Vector3::zero;
    // Bullet takes the offset from the centre of mass in world axes and adds spin cross offset:
    // spin (0, 0, 2) at (3, 0, 0) adds (0, 6, 0).
    return V3(m_body->getVelocityInLocalPoint(BT(p - worldCenterOfMass())));
}

bool Rigidbody::IsSleeping() const { return m_body && m_body->getActivationState() == ISLAND_SLEEPING; }
void Rigidbody::Sleep() {
    if (!m_body || isKinematic) return;
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    // The plain state setter has no effect on a body whose deactivation is disabled; the forced
    // one does.
    m_body->forceActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    if (m_body) m_body->activate(true);
}

} // namespace engine
