#pragma once
// The base of every 2D collider: an outline in the x-y plane of its object, placed by the object's transform
// (position, rotation about z, scale) and lying at the depth of the transform's z. Without a 2D rigid body on the
// object or above it the collider is static; with one it moves with that body.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Geometry2D.h"
#include "engine/physics/PhysicsHash.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld2D;

class Collider2D : public Component {
public:
    static void Bind(engine::lua::ClassBuilder<Collider2D>& c);
    Collider2D() = default;
    ~Collider2D() override;

    bool isTrigger = false;
    Vector2 offset;
    float density = 1.0f; // used when the body computes its mass from its colliders
    std::shared_ptr<PhysicsMaterial2D> sharedMaterial;

    // The enabled 2D rigid body on this object or the nearest one above it; null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // World box of the outline; its z centre is the collider's depth and its z size 0.
    Bounds bounds() const;
    bool OverlapPoint(Vector2 point) const;
    // Whether the two outlines overlap now (touching counts), whatever their layers and triggers.
    bool IsTouching(const Collider2D* other) const;
    int shapeCount() const { return static_cast<int>(Shapes().size()); }

    // The convex pieces in the collider's own frame (object position and rotation, object scale applied).
    const std::vector<Shape2D>& Shapes() const;
    Pose2D WorldPose() const;
    Aabb2D WorldAabb() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void VisitFields(V& v) {
        v("isTrigger", isTrigger);
        v("offset", offset);
        v("density", density);
        v("sharedMaterial", sharedMaterial);
    }

protected:
    // Pieces for the given object scale; offset already scaled.
    virtual void BuildShapes(Vector2 scale, Vector2 scaledOffset, std::vector<Shape2D>& out) const = 0;
    virtual void HashGeometry(PhysicsHash& h) const = 0;

private:
    friend class PhysicsWorld2D;
    std::uint64_t ShapeKey() const;

    mutable std::vector<Shape2D> m_shapes;
    mutable std::uint64_t m_shapesKey = 0;
    mutable bool m_shapesBuilt = false;

    // Kept by the world.
    PhysicsWorld2D* m_world = nullptr;
    b2Body* m_ownBody = nullptr;    // the static body of a collider without a rigid body
    Rigidbody2D* m_attached = nullptr;
    std::vector<b2Fixture*> m_fixtures;
    std::uint64_t m_fixtureKey = 0;
    Pose2D m_ownBodyPose;
    int m_lastLayer = 0;
    int m_order = 0; // registration order, so that equal depths answer in a stable order
};

} // namespace engine
