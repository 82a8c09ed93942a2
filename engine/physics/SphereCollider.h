/*
 * Declares a sphere collider whose own state is just a centre and a radius; its overrides give the
 * Collider base a Bullet shape, a volume, a frame, bounds and ray and closest-point queries.
 */
#pragma once
// A sphere about `center` (local space); a non-uniform scale takes its largest axis.
#include "engine/lua/BindFwd.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    static void Bind(engine::lua::ClassBuilder<SphereCollider>& c);
    Vector3 center;
    float radius = 0.5f;

    float WorldRadius() const;

    btCollisionShape* CreateShape(bool convex) const override;
    float Volume() const override;
    void ShapeFrame(Vector3& position, Quaternion& rotation) const override;

    template <class V>
    void VisitFields(V& v) {
        // The base's fields are visited before the sphere's own.
        Collider::VisitFields(v);
        v("center", center);
        v("radius", radius);
    }

protected:
    // Covers both values that define the sphere; a new geometric field belongs here as well as in
    // VisitFields.
    void HashGeometry(PhysicsHash& h) const override { h.Add(center).Add(radius); }
    bool RaycastWorld(const Vector3& origin, const Vector3& dir, float maxDistance, RaycastHit& hit,
                      bool backfaces) const override;
    Vector3 ClosestPointWorld(const Vector3& p) const override;
    Bounds WorldBounds() const override;
};

} // namespace engine
