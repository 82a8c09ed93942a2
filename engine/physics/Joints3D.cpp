// The 3D joints' common part: registration and anchors. Springs act as forces in the world's step; fixed joints
// are constraints of the rigid-body library.
#include <cmath>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld3D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Joint::~Joint() {
    if (m_world) m_world->Remove(this);
}

// When the base destructor runs, the object is no longer a FixedJoint, so the derived class leaves
// the world here, while it is still whole.
FixedJoint::~FixedJoint() {
    if (m_world) m_world->Remove(this);
}

// A disabled body counts as none, so CurrentForce is zero while the body is off.
Rigidbody* Joint::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->enabled() ? rb : nullptr;
}

Vector3 Joint::AnchorWorld() const { return transform() ? transform()->TransformPoint(anchor) : anchor; }

Vector3 Joint::ConnectedAnchorWorld() const {
    Rigidbody* other = connectedBody.Get();
    return other && other->transform() ? other->transform()->TransformPoint(connectedAnchor) : connectedAnchor;
}

// The flag is set before the option is tested, so switching autoConfigureConnectedAnchor on after
// the first call changes nothing.
void Joint::ConfigureOnce() {
    if (m_configured) return;
    m_configured = true;
    if (!autoConfigureConnectedAnchor) return;
    Vector3 world = AnchorWorld();
    Rigidbody* other = connectedBody.Get();
    connectedAnchor = other && other->transform() ? other->transform()->InverseTransformPoint(world) : world;
}

void Joint::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) s->world3D().Add(this);
}
void Joint::OnDisable() {
    if (m_world) m_world->Remove(this);
}
void Joint::OnDestroy() {
    if (m_world) m_world->Remove(this);
}

// The force on the own body at its anchor. With limits 1 to 2 and spring 10, a gap of 5 has an
// excess of 3 and pulls with 30 towards the other anchor; a gap of 0.5 has an excess of -0.5 and
// pushes away with 5.
Vector3 SpringJoint::CurrentForce() const {
    Rigidbody* own = attachedRigidbody();
    if (!own) return Vector3::zero;
    Vector3 a = AnchorWorld();
    // Until ConfigureOnce has run, an automatic anchor counts as lying on the own one, which gives
    // no force.
    Vector3 b = m_configured || !autoConfigureConnectedAnchor ? ConnectedAnchorWorld() : a;
    Vector3 d = b - a;
    float dist = d.Magnitude();
    float lo = std::fmin(minDistance, maxDistance), hi = std::fmax(minDistance, maxDistance);
    float excess = dist > hi ? dist - hi : (dist < lo ? dist - lo : 0.0f);
    // Coinciding anchors have no direction, and the division below would fail on them.
    if (excess == 0.0f || dist < 1e-6f) return Vector3::zero;
    return d / dist * (spring * excess);
}

} // namespace engine
