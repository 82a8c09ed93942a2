// The 3D and 2D bodies as scripts see them.
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// Field entries take a pointer to a data member, so no setter of the body is named for them, while
// Property entries name a reader and, where one is given, a setter. Put a value that needs work on
// assignment under Property. The quoted names are the ones scripts use, so changing one changes
// the script interface.
void Rigidbody::Bind(lua::ClassBuilder<Rigidbody>& c) {
    using Mode = std::optional<ForceMode>;
    c.Base<Component>();
    c.Field("mass", &Rigidbody::mass);
    c.Field("drag", &Rigidbody::drag);
    c.Field("angularDrag", &Rigidbody::angularDrag);
    c.Field("useGravity", &Rigidbody::useGravity);
    c.Field("isKinematic", &Rigidbody::isKinematic);
    c.Field("constraints", &Rigidbody::constraints);
    c.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    c.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    c.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    c.Property("position", &Rigidbody::position, &Rigidbody::SetPosition);
    c.Property("rotation", &Rigidbody::rotation, &Rigidbody::SetRotation);
    c.Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::SetCenterOfMass);
    // No setter is given here: the world-space centre can be read, and the entry above is the one
    // that takes a new centre.
    c.Property("worldCenterOfMass", &Rigidbody::worldCenterOfMass);
    c.Method("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
    c.Method("MovePosition", &Rigidbody::MovePosition);
    c.Method("MoveRotation", &Rigidbody::MoveRotation);
    // A pointer to a member function carries no default arguments, so a lambda takes the mode as
    // an optional and fills it in. An empty mode becomes ForceMode::Force; a mode that is present
    // goes through unchanged. The other force and torque entries follow the same pattern.
    c.Method("AddForce", [](Rigidbody& b, const Vector3& force, Mode mode) {
        b.AddForce(force, mode.value_or(ForceMode::Force));
    });
    c.Method("AddRelativeForce", [](Rigidbody& b, const Vector3& force, Mode mode) {
        b.AddRelativeForce(force, mode.value_or(ForceMode::Force));
    });
    // Force comes before position. Both are Vector3, so swapping them would still compile.
    c.Method("AddForceAtPosition", [](Rigidbody& b, const Vector3& force, const Vector3& position, Mode mode) {
        b.AddForceAtPosition(force, position, mode.value_or(ForceMode::Force));
    });
    c.Method("AddTorque", [](Rigidbody& b, const Vector3& torque, Mode mode) {
        b.AddTorque(torque, mode.value_or(ForceMode::Force));
    });
    c.Method("AddRelativeTorque", [](Rigidbody& b, const Vector3& torque, Mode mode) {
        b.AddRelativeTorque(torque, mode.value_or(ForceMode::Force));
    });
    // No optional argument from here on, so the member functions bind directly without a lambda.
    c.Method("GetPointVelocity", &Rigidbody::GetPointVelocity);
    c.Method("IsSleeping", &Rigidbody::IsSleeping);
    c.Method("Sleep", &Rigidbody::Sleep);
    c.Method("WakeUp", &Rigidbody::WakeUp);
}

// Mirrors the 3D binding, but the mode type is ForceMode2D, so the two enums must not be mixed
// when copying entries across.
void Rigidbody2D::Bind(lua::ClassBuilder<Rigidbody2D>& c) {
    using Mode = std::optional<ForceMode2D>;
    c.Base<Component>();
    c.Field("bodyType", &Rigidbody2D::bodyType);
    c.Field("mass", &Rigidbody2D::mass);
    c.Field("useAutoMass", &Rigidbody2D::useAutoMass);
    c.Field("drag", &Rigidbody2D::drag);
    c.Field("angularDrag", &Rigidbody2D::angularDrag);
    c.Field("gravityScale", &Rigidbody2D::gravityScale);
    c.Field("simulated", &Rigidbody2D::simulated);
    c.Field("constraints", &Rigidbody2D::constraints);
    // Unlike the 3D body, where this name is a plain field, the 2D one goes through
    // SetIsKinematic; bodyType above is the field.
    c.Property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic);
    c.Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity);
    c.Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity);
    c.Property("position", &Rigidbody2D::position, &Rigidbody2D::SetPosition);
    c.Property("rotation", &Rigidbody2D::rotation, &Rigidbody2D::SetRotation);
    c.Property("worldCenterOfMass", &Rigidbody2D::worldCenterOfMass);
    c.Method("MovePosition", &Rigidbody2D::MovePosition);
    c.Method("MoveRotation", &Rigidbody2D::MoveRotation);
    c.Method("AddForce", [](Rigidbody2D& b, Vector2 force, Mode mode) {
        b.AddForce(force, mode.value_or(ForceMode2D::Force));
    });
    c.Method("AddRelativeForce", [](Rigidbody2D& b, Vector2 force, Mode mode) {
        b.AddRelativeForce(force, mode.value_or(ForceMode2D::Force));
    });
    c.Method("AddForceAtPosition", [](Rigidbody2D& b, Vector2 force, Vector2 position, Mode mode) {
        b.AddForceAtPosition(force, position, mode.value_or(ForceMode2D::Force));
    });
    // Torque is a single float because a body in a plane turns about one axis only; the 3D version
    // takes a vector.
    c.Method("AddTorque", [](Rigidbody2D& b, float torque, Mode mode) {
        b.AddTorque(torque, mode.value_or(ForceMode2D::Force));
    });
    c.Method("GetPointVelocity", &Rigidbody2D::GetPointVelocity);
    // The 2D body offers both this and IsSleeping to scripts, the 3D one only IsSleeping.
    c.Method("IsAwake", &Rigidbody2D::IsAwake);
    c.Method("IsSleeping", &Rigidbody2D::IsSleeping);
    c.Method("Sleep", &Rigidbody2D::Sleep);
    c.Method("WakeUp", &Rigidbody2D::WakeUp);
}

} // namespace engine
