#pragma once
// The base of every 3D collider: a solid (or a triangle surface) placed by its object's transform, static unless a
// Rigidbody on the object or above it carries it.
#include <cstdint>
#include <memory>

#include "engine/lua/BindFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsHash.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld3D;

class Collider : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Collider>& c);
    Collider() = default;
    ~Collider() override;

    bool isTrigger = false;
    std::shared_ptr<PhysicMaterial> sharedMaterial;

    // The enabled Rigidbody on this object or the nearest one above it; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const { return WorldBounds(); }
    // This collider alone, as it stands now.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The nearest point of the solid (the point itself when inside); for a mesh the nearest point of its surface.
    Vector3 ClosestPoint(const Vector3& position) const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const { return WorldBounds().ClosestPoint(position); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("isTrigger", isTrigger);
        v("sharedMaterial", sharedMaterial);
    }

    // For the world: a key of everything the shape is built from (the object's scale included).
    std::uint64_t ShapeKey() const;
    // The frame the shape is built in: the world position and rotation of its centre.
    virtual void ShapeFrame(Vector3& position, Quaternion& rotation) const;
    // A new shape in world units for that frame; null when the collider is degenerate. `convex` asks for a solid
    // even where the collider is a triangle surface (a mesh on a moving body).
    virtual btCollisionShape* CreateShape(bool convex) const = 0;
    virtual float Volume() const = 0;

protected:
    virtual void HashGeometry(PhysicsHash& h) const = 0;
    virtual bool RaycastWorld(const Vector3& origin, const Vector3& dir, float maxDistance, RaycastHit& hit,
                              bool backfaces) const = 0;
    virtual Vector3 ClosestPointWorld(const Vector3& p) const = 0;
    virtual Bounds WorldBounds() const = 0;

private:
    friend class PhysicsWorld3D;
    struct Binding;
    // Kept by the world.
    PhysicsWorld3D* m_world = nullptr;
    Binding* m_binding = nullptr; // owned by the world
    int m_order = 0;
};

} // namespace engine
