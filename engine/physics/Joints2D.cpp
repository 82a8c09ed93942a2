// The 2D joints, built on the 2D dynamics library's distance, revolute and mouse joints.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsService.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/physics/TargetJoint2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
b2Vec2 B2(Vector2 v) { return b2Vec2(v.x, v.y); }
// Replaces NaN and infinity by the fallback. The std::max clamps around its calls set only a lower
// bound and would let an infinite value through to the solver.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
constexpr float B2_HUGE = 1e30f; // "no upper limit" for the spring length
} // namespace

// OnEnable hands the world this object's address, so a joint that still has a world must leave it
// before its memory goes. OnDisable and OnDestroy make the same test, so a joint that never got a
// world passes through all three without effect.
Joint2D::~Joint2D() {
    if (m_world) m_world->Remove(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::OnEnable() {
    if (PhysicsService* s = PhysicsService::Current()) s->world2D().Add(this);
}
void Joint2D::OnDisable() {
    if (m_world) m_world->Remove(this);
}
void Joint2D::OnDestroy() {
    if (m_world) m_world->Remove(this);
}

// Without a transform the anchor is taken as a world point already. The z of the transformed point
// is dropped.
Vector2 Joint2D::OwnWorldPoint(Vector2 localAnchor) const {
    return transform() ? Vector2(transform()->TransformPoint(Vector3(localAnchor))) : localAnchor;
}

// Without a connected body the anchor is returned unchanged, because ConfigureOnce stores a world
// point in that case.
Vector2 Joint2D::ConnectedWorldPoint(Vector2 a) const {
    Rigidbody2D* other = connectedBody.Get();
    return other && other->transform() ? Vector2(other->transform()->TransformPoint(Vector3(a))) : a;
}

// Only the anchors are hashed here. Build alone turns them into body-local points; Refresh never
// touches them, so a moved anchor cannot reach a joint that already exists through Refresh.
void AnchoredJoint2D::HashStructure(PhysicsHash& h) const { h.Add(anchor).Add(connectedAnchor); }

// Returns true on the first call only, which Build uses to measure a rest distance once. The
// connected anchor is chosen so that it lies on the own anchor: with the own anchor at world (3,
// 2) and an unrotated, unscaled connected body at (1, 0) it becomes (2, 2), without a body (3, 2).
// Later builds keep what was stored, even if the bodies have moved apart.
bool AnchoredJoint2D::ConfigureOnce() {
    if (m_configured) return false;
    m_configured = true;
    if (autoConfigureConnectedAnchor) {
        Vector2 world = OwnWorldPoint(anchor);
        Rigidbody2D* other = connectedBody.Get();
        connectedAnchor = other && other->transform() ? Vector2(other->transform()->InverseTransformPoint(Vector3(world)))
                                                       : world;
    }
    return true;
}

// ---- spring ----

b2Joint* SpringJoint2D::Build(b2World& world, const Bodies& b) {
    // This has to run before ConnectedWorldPoint, since it may write connectedAnchor.
    bool first = ConfigureOnce();
    Vector2 pa = OwnWorldPoint(anchor), pb = ConnectedWorldPoint(connectedAnchor);
    // Measured at the first build only, so a rebuild with stretched bodies keeps the old rest
    // distance. If the connected anchor was configured automatically as well, both points coincide
    // and the distance is about 0, which the clamp below raises to the slop.
    if (first && autoConfigureDistance) distance = Vector2::Distance(pa, pb);
    b2DistanceJointDef def;
    // Initialize converts the world points to each body's local frame and also sets the lengths
    // from their present gap; the lines below overwrite those lengths.
    def.Initialize(b.own, b.other, B2(pa), B2(pb));
    def.collideConnected = enableCollision;
    def.length = std::max(b2_linearSlop, Finite(distance, 0.0f));
    def.minLength = b2_linearSlop;
    def.maxLength = B2_HUGE;
    auto* joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
    Refresh(joint);
    return joint;
}

// Writes the tunable values onto an existing joint. Build ends with the same call, so a new joint
// and an updated one get their settings from one place.
void SpringJoint2D::Refresh(b2Joint* j) {
    auto* joint = static_cast<b2DistanceJoint*>(j);
    joint->SetLength(std::max(b2_linearSlop, Finite(distance, 0.0f)));
    // Negative, NaN and infinite frequencies all become 0 and take the rigid branch.
    float f = std::max(0.0f, Finite(frequency, 0.0f));
    if (f <= 0.0f) {
        // A spring without frequency is a rigid rod.
        joint->SetMinLength(joint->GetLength());
        joint->SetMaxLength(joint->GetLength());
        joint->SetStiffness(0.0f);
        joint->SetDamping(0.0f);
        return;
    }
    joint->SetMinLength(b2_linearSlop);
    joint->SetMaxLength(B2_HUGE);
    float stiffness = 0.0f, damping = 0.0f;
    // Stiffness and damping depend on the masses of both bodies, so they are derived again at each
    // refresh. For a body of mass 1 tied to a static one, 1 Hz and a damping ratio of 0.5 give a
    // stiffness of about 39.5 and a damping of about 6.28.
    b2LinearStiffness(stiffness, damping, f, std::max(0.0f, Finite(dampingRatio, 0.0f)), joint->GetBodyA(),
                      joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// ---- distance ----

b2Joint* DistanceJoint2D::Build(b2World& world, const Bodies& b) {
    bool first = ConfigureOnce();
    Vector2 pa = OwnWorldPoint(anchor), pb = ConnectedWorldPoint(connectedAnchor);
    if (first && autoConfigureDistance) distance = Vector2::Distance(pa, pb);
    b2DistanceJointDef def;
    def.Initialize(b.own, b.other, B2(pa), B2(pb));
    def.collideConnected = enableCollision;
    auto* joint = static_cast<b2DistanceJoint*>(world.CreateJoint(&def));
    Refresh(joint);
    return joint;
}

void DistanceJoint2D::Refresh(b2Joint* j) {
    auto* joint = static_cast<b2DistanceJoint*>(j);
    float length = std::max(b2_linearSlop, Finite(distance, 1.0f));
    // Without stiffness and damping no spring acts, and the joint works through its length limits
    // alone.
    joint->SetStiffness(0.0f);
    joint->SetDamping(0.0f);
    joint->SetLength(length);
    joint->SetMaxLength(length);
    // With maxDistanceOnly the lower limit falls to the slop and the joint behaves like a rope: a
    // distance of 3 leaves the anchors free to come closer than 3.
    joint->SetMinLength(maxDistanceOnly ? b2_linearSlop : length);
}

// ---- hinge ----

b2Joint* HingeJoint2D::Build(b2World& world, const Bodies& b) {
    // The result is ignored because a hinge has no rest distance; the call matters for
    // connectedAnchor, which the next line reads.
    ConfigureOnce();
    Vector2 pa = OwnWorldPoint(anchor), pb = ConnectedWorldPoint(connectedAnchor);
    // The connected side first, so that the motor and the angle read as the own body's turn against it.
    b2RevoluteJointDef def;
    def.bodyA = b.other;
    def.bodyB = b.own;
    def.localAnchorA = b.other->GetLocalPoint(B2(pb));
    def.localAnchorB = b.own->GetLocalPoint(B2(pa));
    // Taking the present difference as reference makes the joint angle start at 0. With the own
    // body at 30 degrees and the other at 10 the reference is 20; when the own body reaches 50,
    // the angle reads 20. The limits count from the same zero.
    def.referenceAngle = b.own->GetAngle() - b.other->GetAngle();
    def.collideConnected = enableCollision;
    auto* joint = world.CreateJoint(&def);
    Refresh(joint);
    return joint;
}

void HingeJoint2D::Refresh(b2Joint* j) {
    auto* joint = static_cast<b2RevoluteJoint*>(j);
    joint->EnableMotor(useMotor);
    // The field is in degrees per second and the library wants radians: 90 becomes about 1.57.
    joint->SetMotorSpeed(Finite(motor.motorSpeed, 0.0f) * Mathf::Deg2Rad);
    joint->SetMaxMotorTorque(std::max(0.0f, Finite(motor.maxMotorTorque, 0.0f)));
    joint->EnableLimit(useLimits);
    float lo = Finite(limits.min, 0.0f) * Mathf::Deg2Rad, hi = Finite(limits.max, 0.0f) * Mathf::Deg2Rad;
    // The library requires the lower limit not to exceed the upper one, so swapped fields are
    // sorted: min 45 and max -45 act as -45 to 45.
    joint->SetLimits(std::min(lo, hi), std::max(lo, hi));
}

// In degrees, measured from the pose at build time. An unbuilt joint also gives 0, so the value
// alone does not tell whether a joint exists.
float HingeJoint2D::jointAngle() const {
    auto* joint = static_cast<b2RevoluteJoint*>(builtJoint());
    return joint ? joint->GetJointAngle() * Mathf::Rad2Deg : 0.0f;
}

// ---- target ----

b2Joint* TargetJoint2D::Build(b2World& world, const Bodies& b) {
    Vector2 pa = OwnWorldPoint(anchor);
    // A rebuild must not move the target to wherever the body is by then, so it is taken from the
    // anchor at the first build only.
    if (!m_configured) {
        m_configured = true;
        if (autoConfigureTarget) target = pa;
    }
    b2MouseJointDef def;
    def.bodyA = b.other; // the world's ground: a target joint pulls towards a world point
    def.bodyB = b.own;
    def.target = B2(pa); // fixes the anchor on the body; the real target is set next
    def.collideConnected = enableCollision;
    auto* joint = world.CreateJoint(&def);
    Refresh(joint);
    return joint;
}

void TargetJoint2D::Refresh(b2Joint* j) {
    auto* joint = static_cast<b2MouseJoint*>(j);
    // A target that is not finite leaves the previous one in force; right after Build that is the
    // own anchor.
    if (std::isfinite(target.x) && std::isfinite(target.y)) joint->SetTarget(B2(target));
    // Negative, NaN and infinite values all become 0, and with a maximum of 0 the joint exerts no
    // force.
    joint->SetMaxForce(std::max(0.0f, Finite(maxForce, 0.0f)));
    float stiffness = 0.0f, damping = 0.0f;
    b2LinearStiffness(stiffness, damping, std::max(0.0f, Finite(frequency, 0.0f)),
                      std::max(0.0f, Finite(dampingRatio, 0.0f)), joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

} // namespace engine
