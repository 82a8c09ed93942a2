#pragma once
// What a 3D collision message carries, seen from the object that receives it: `collider` and `rigidbody` are the
// other side. Contact normals point from the other collider towards this one; relativeVelocity is the other body's
// velocity minus this body's, taken before the step that began the touch.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    static void Bind(engine::lua::ClassBuilder<ContactPoint>& c);
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f; // negative while overlapping
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

class Collision {
public:
    static void Bind(engine::lua::ClassBuilder<Collision>& c);
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    std::vector<ContactPoint> contacts; // empty in exit messages
    Vector3 relativeVelocity;
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int index) const {
        return index >= 0 && index < contactCount() ? contacts[static_cast<size_t>(index)] : ContactPoint{};
    }
    SceneObject* gameObject() const;
    Transform* transform() const;
};

} // namespace engine
