#pragma once
// A capsule about `center` along the local axis `direction` (0 x, 1 y, 2 z); `height` is the full length, caps
// included, and never less than the diameter.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    static void Bind(engine::lua::ClassBuilder<CapsuleCollider>& c);
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // World radius and the two centres of the round ends.
    void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;

    btCollisionShape* CreateShape(bool convex) const override;
    float Volume() const override;
    void ShapeFrame(Vector3& position, Quaternion& rotation) const override;

    template <class V>
    void VisitFields(V& v) {
        Collider::VisitFields(v);
        v("center", center);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }

protected:
    void HashGeometry(PhysicsHash& h) const override { h.Add(center).Add(radius).Add(height).Add(direction); }
    bool RaycastWorld(const Vector3& origin, const Vector3& dir, float maxDistance, RaycastHit& hit,
                      bool backfaces) const override;
    Vector3 ClosestPointWorld(const Vector3& p) const override;
    Bounds WorldBounds() const override;

private:
    int Axis() const { return direction < 0 || direction > 2 ? 1 : direction; }
};

} // namespace engine
