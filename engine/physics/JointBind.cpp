// The 3D and 2D joints as scripts see them.
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/physics/TargetJoint2D.h"

namespace engine {

// The strings are the names scripts use, so renaming one breaks scripts even if the C++ member
// stays. attachedRigidbody has a getter and no setter, unlike the fields. The world pointer and
// the m_configured flag are not registered.
void Joint::Bind(lua::ClassBuilder<Joint>& c) {
    c.Base<Component>();
    c.Field("connectedBody", &Joint::connectedBody);
    c.Field("anchor", &Joint::anchor);
    c.Field("connectedAnchor", &Joint::connectedAnchor);
    c.Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor);
    c.Field("enableCollision", &Joint::enableCollision);
    c.Property("attachedRigidbody", &Joint::attachedRigidbody);
}

void SpringJoint::Bind(lua::ClassBuilder<SpringJoint>& c) {
    c.Base<Joint>();
    c.Field("spring", &SpringJoint::spring);
    c.Field("damper", &SpringJoint::damper);
    c.Field("minDistance", &SpringJoint::minDistance);
    c.Field("maxDistance", &SpringJoint::maxDistance);
    c.Field("tolerance", &SpringJoint::tolerance);
    // A computed value rather than a stored one, so it goes through a getter; the script name
    // starts in lower case, the method does not.
    c.Property("currentForce", &SpringJoint::CurrentForce);
}

void FixedJoint::Bind(lua::ClassBuilder<FixedJoint>& c) {
    c.Base<Joint>();
    // Only the yes or no answer is registered; the constraint pointer behind it belongs to the
    // world.
    c.Property("isBuilt", &FixedJoint::isBuilt);
}

void Joint2D::Bind(lua::ClassBuilder<Joint2D>& c) {
    c.Base<Component>();
    c.Field("connectedBody", &Joint2D::connectedBody);
    c.Field("enableCollision", &Joint2D::enableCollision);
    // The one property here given both a getter and a setter: writes go through SetEnabled instead
    // of straight to a member.
    c.Property("enabled", &Joint2D::enabled, &Joint2D::SetEnabled);
    c.Property("attachedRigidbody", &Joint2D::attachedRigidbody);
    c.Property("isBuilt", &Joint2D::isBuilt);
}

void AnchoredJoint2D::Bind(lua::ClassBuilder<AnchoredJoint2D>& c) {
    c.Base<Joint2D>();
    c.Field("anchor", &AnchoredJoint2D::anchor);
    c.Field("connectedAnchor", &AnchoredJoint2D::connectedAnchor);
    // Starts false for this class, but HingeJoint2D's constructor turns it on, so the default a
    // script finds depends on the joint type.
    c.Field("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor);
}

void SpringJoint2D::Bind(lua::ClassBuilder<SpringJoint2D>& c) {
    c.Base<AnchoredJoint2D>();
    c.Field("distance", &SpringJoint2D::distance);
    c.Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance);
    c.Field("frequency", &SpringJoint2D::frequency);
    c.Field("dampingRatio", &SpringJoint2D::dampingRatio);
}

void DistanceJoint2D::Bind(lua::ClassBuilder<DistanceJoint2D>& c) {
    c.Base<AnchoredJoint2D>();
    c.Field("distance", &DistanceJoint2D::distance);
    c.Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance);
    c.Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly);
}

void JointMotor2D::Bind(lua::ClassBuilder<JointMotor2D>& c) {
    // A plain settings struct that HingeJoint2D holds by value, not a component, so it is
    // registered as a value type and names no base.
    c.ValueType();
    c.Constructor<>();
    c.Field("motorSpeed", &JointMotor2D::motorSpeed);
    c.Field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
}

void JointAngleLimits2D::Bind(lua::ClassBuilder<JointAngleLimits2D>& c) {
    c.ValueType();
    // Takes no arguments, so a new object starts with the member defaults, 0 to 359 degrees.
    c.Constructor<>();
    c.Field("min", &JointAngleLimits2D::min);
    c.Field("max", &JointAngleLimits2D::max);
}

void HingeJoint2D::Bind(lua::ClassBuilder<HingeJoint2D>& c) {
    c.Base<AnchoredJoint2D>();
    c.Field("useMotor", &HingeJoint2D::useMotor);
    // Both structs are fields beside their switches: the motor values go with useMotor, the limits
    // with useLimits, and both switches start false.
    c.Field("motor", &HingeJoint2D::motor);
    c.Field("useLimits", &HingeJoint2D::useLimits);
    c.Field("limits", &HingeJoint2D::limits);
    c.Property("jointAngle", &HingeJoint2D::jointAngle);
}

void TargetJoint2D::Bind(lua::ClassBuilder<TargetJoint2D>& c) {
    // The base is Joint2D rather than AnchoredJoint2D, so anchor is registered here itself and no
    // connectedAnchor comes with it; target is the other end.
    c.Base<Joint2D>();
    c.Field("anchor", &TargetJoint2D::anchor);
    c.Field("target", &TargetJoint2D::target);
    c.Field("autoConfigureTarget", &TargetJoint2D::autoConfigureTarget);
    c.Field("maxForce", &TargetJoint2D::maxForce);
    c.Field("frequency", &TargetJoint2D::frequency);
    c.Field("dampingRatio", &TargetJoint2D::dampingRatio);
}

} // namespace engine
