#pragma once
// A box of `size` about `center`, both in the object's local space.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    static void Bind(engine::lua::ClassBuilder<BoxCollider>& c);
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};

    // World half extents along the object's axes.
    Vector3 WorldHalfExtents() const;

    btCollisionShape* CreateShape(bool convex) const override;
    float Volume() const override;
    void ShapeFrame(Vector3& position, Quaternion& rotation) const override;

    template <class V>
    void VisitFields(V& v) {
        Collider::VisitFields(v);
        v("center", center);
        v("size", size);
    }

protected:
    void HashGeometry(PhysicsHash& h) const override { h.Add(center).Add(size); }
    bool RaycastWorld(const Vector3& origin, const Vector3& dir, float maxDistance, RaycastHit& hit,
                      bool backfaces) const override;
    Vector3 ClosestPointWorld(const Vector3& p) const override;
    Bounds WorldBounds() const override;
};

} // namespace engine
