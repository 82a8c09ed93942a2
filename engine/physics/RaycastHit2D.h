#pragma once
// One answer of a 2D ray or shape query; reads as false when nothing was hit.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    static void Bind(engine::lua::ClassBuilder<RaycastHit2D>& c);
    Ref<Collider2D> collider;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f; // distance over the query's length (0 for unbounded queries)
    Vector2 centroid;      // where the ray's origin was at the hit (the point itself for a ray)

    explicit operator bool() const { return static_cast<bool>(collider); }
    Rigidbody2D* rigidbody() const;
    Transform* transform() const;
};

} // namespace engine
