#pragma once
// One answer of a 3D ray query.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    static void Bind(engine::lua::ClassBuilder<RaycastHit>& c);
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    int triangleIndex = -1;       // the mesh triangle hit, -1 for other shapes
    Vector3 barycentricCoordinate; // weights of the triangle's corners at the hit
    Vector2 textureCoord;          // the mesh's first texture coordinates at the hit; (0, 0) for other shapes

    explicit operator bool() const { return static_cast<bool>(collider); }
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

} // namespace engine
