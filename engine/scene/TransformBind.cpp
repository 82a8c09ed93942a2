// Transform's script face. Positions, rotations and scales cross as copies: changing a field of the copy a
// script read changes nothing until the copy is assigned back.
#include <optional>

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {
// Repeats the default of the C++ declarations. Default arguments are not part of a function's
// type, so a bound member pointer would lose them; the lambdas below take an optional and fill it
// in here.
Space SpaceOr(std::optional<Space> s) { return s.value_or(Space::Self); }
} // namespace

void Transform::Bind(lua::ClassBuilder<Transform>& c) {
    c.Base<Component>();
    c.Property("position", &Transform::position, &Transform::SetPosition);
    c.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    c.Property("rotation", &Transform::rotation, &Transform::SetRotation);
    c.Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    c.Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
    c.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    c.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
    // Bound without a setter, like the axes and matrices below, since these values are derived.
    c.Property("lossyScale", &Transform::lossyScale);
    c.Property("right", &Transform::right);
    c.Property("up", &Transform::up);
    c.Property("forward", &Transform::forward);
    c.Property("localToWorldMatrix", &Transform::localToWorldMatrix);
    c.Property("worldToLocalMatrix", &Transform::worldToLocalMatrix);

    // An assignment has no room for the flag, so it uses true, the same as SetParent without a
    // second argument. A script that wants false calls SetParent.
    c.Property("parent", &Transform::parent, [](Transform& self, Transform* parent) { self.SetParent(parent, true); });
    c.Method("SetParent", [](Transform& self, Transform* parent, std::optional<bool> worldPositionStays) {
        self.SetParent(parent, worldPositionStays.value_or(true));
    });
    c.Property("childCount", &Transform::childCount);
    c.Method("GetChild", &Transform::GetChild);
    c.Method("Find", &Transform::Find);
    // A second script name for the same function.
    c.Method("FindChild", &Transform::Find);
    c.Property("root", &Transform::root);
    c.Method("IsChildOf", &Transform::IsChildOf);
    c.Method("GetSiblingIndex", &Transform::GetSiblingIndex);
    c.Method("SetSiblingIndex", &Transform::SetSiblingIndex);
    c.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
    c.Method("SetAsLastSibling", &Transform::SetAsLastSibling);
    // Takes the last child each time, so the places of the others do not shift: with three
    // children it goes 2, 1, 0. The count is read again at each pass, and the loop relies on
    // SetParent having taken the child away.
    c.Method("DetachChildren", [](Transform& self) {
        while (self.childCount() > 0) self.GetChild(self.childCount() - 1)->SetParent(nullptr, true);
    });

    c.Method("Translate", [](Transform& self, const Vector3& delta, std::optional<Space> relativeTo) {
        self.Translate(delta, SpaceOr(relativeTo));
    });
    // Builds the vector and follows the same path as the form above, so Translate(1, 0, 0) equals
    // passing a Vector3 of those numbers. The optional space moves from the second to the fourth
    // argument.
    c.Method("Translate", [](Transform& self, float x, float y, float z, std::optional<Space> relativeTo) {
        self.Translate(Vector3(x, y, z), SpaceOr(relativeTo));
    });
    // Without a space the turn is about the transform's own axes, so the result depends on its
    // current rotation.
    c.Method("Rotate", [](Transform& self, const Vector3& eulers, std::optional<Space> relativeTo) {
        self.Rotate(eulers, SpaceOr(relativeTo));
    });
    c.Method("Rotate", [](Transform& self, float x, float y, float z, std::optional<Space> relativeTo) {
        self.Rotate(Vector3(x, y, z), SpaceOr(relativeTo));
    });
    // Has no default arguments, so the member pointer can be bound directly.
    c.Method("RotateAround", &Transform::RotateAround);
    c.Method("LookAt", [](Transform& self, const Vector3& target, std::optional<Vector3> worldUp) {
        self.LookAt(target, worldUp.value_or(Vector3::up));
    });
    // Reads the target's position once, at the call. Later moves of the target do not turn this
    // transform, so a script that tracks it has to call again.
    c.Method("LookAt", [](Transform& self, Transform& target, std::optional<Vector3> worldUp) {
        self.LookAt(target.position(), worldUp.value_or(Vector3::up));
    });
    // The three pairs differ in what they apply: points take position, rotation and scale,
    // directions take the rotation alone, and vectors take rotation and scale.
    c.Method("TransformPoint", &Transform::TransformPoint);
    c.Method("InverseTransformPoint", &Transform::InverseTransformPoint);
    c.Method("TransformDirection", &Transform::TransformDirection);
    c.Method("InverseTransformDirection", &Transform::InverseTransformDirection);
    c.Method("TransformVector", &Transform::TransformVector);
    c.Method("InverseTransformVector", &Transform::InverseTransformVector);
}

} // namespace engine
