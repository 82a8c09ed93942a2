#pragma once
// What a 2D collision message carries, seen from the object that receives it: `collider` and `rigidbody` are the
// other side, `otherCollider` and `otherRigidbody` this side. Normals point from the other collider towards this
// one; relativeVelocity is the other body's velocity minus this body's, taken before the step that began the touch.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
    static void Bind(engine::lua::ClassBuilder<ContactPoint2D>& c);
    Vector2 point;
    Vector2 normal;
    float separation = 0.0f; // negative while overlapping
    Vector2 relativeVelocity;
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<Rigidbody2D> rigidbody;
    Ref<Rigidbody2D> otherRigidbody;
};

class Collision2D {
public:
    static void Bind(engine::lua::ClassBuilder<Collision2D>& c);
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<Rigidbody2D> rigidbody;
    Ref<Rigidbody2D> otherRigidbody;
    std::vector<ContactPoint2D> contacts; // empty in exit messages
    Vector2 relativeVelocity;
    bool enabled = true;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // An out-of-range index answers a default contact.
    ContactPoint2D GetContact(int index) const {
        return index >= 0 && index < contactCount() ? contacts[static_cast<size_t>(index)] : ContactPoint2D{};
    }
    // The other side's object and transform; null once it is gone.
    SceneObject* gameObject() const;
    Transform* transform() const;
};

} // namespace engine
