// The 3D colliders as scripts see them.
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Registers what the 3D colliders share; the concrete classes below build on it through their Base
// call.
void Collider::Bind(lua::ClassBuilder<Collider>& c) {
    c.Base<Component>();
    // Assigning from a script runs SetEnabled, not a bare store.
    c.Property("enabled", &Collider::enabled, &Collider::SetEnabled);
    c.Field("isTrigger", &Collider::isTrigger);
    c.Field("sharedMaterial", &Collider::sharedMaterial);
    // Looked up afresh on each read, and null when no enabled body sits on the object or above it.
    c.Property("attachedRigidbody", &Collider::attachedRigidbody);
    c.Property("bounds", &Collider::bounds);
    // (hit?, hit): the hit comes back as the second result, as an out parameter would.
    c.Method("Raycast", [](const Collider& collider, const Ray& ray, std::optional<float> maxDistance) {
        // On a miss this stays default-constructed and is still returned, so a script should look
        // at the first result before using the second.
        RaycastHit hit;
        // A missing distance means no limit: infinity is neither NaN nor negative, and no found
        // distance exceeds it, so it passes the checks in Collider::Raycast.
        bool found = collider.Raycast(ray, hit, maxDistance.value_or(Mathf::Infinity));
        return std::make_tuple(found, hit);
    });
    c.Method("ClosestPoint", &Collider::ClosestPoint);
    c.Method("ClosestPointOnBounds", &Collider::ClosestPointOnBounds);
}

void BoxCollider::Bind(lua::ClassBuilder<BoxCollider>& c) {
    c.Base<Collider>();
    // Plain fields do no work on assignment; center and size are both part of the hash that
    // ShapeKey returns.
    c.Field("center", &BoxCollider::center);
    c.Field("size", &BoxCollider::size);
}

void SphereCollider::Bind(lua::ClassBuilder<SphereCollider>& c) {
    c.Base<Collider>();
    c.Field("center", &SphereCollider::center);
    c.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Bind(lua::ClassBuilder<CapsuleCollider>& c) {
    c.Base<Collider>();
    c.Field("center", &CapsuleCollider::center);
    c.Field("radius", &CapsuleCollider::radius);
    c.Field("height", &CapsuleCollider::height);
    // The axis is a bare number from 0 to 2, and CapsuleCollider's Axis reads anything else as 1,
    // the y axis.
    c.Field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Bind(lua::ClassBuilder<MeshCollider>& c) {
    c.Base<Collider>();
    c.Field("sharedMesh", &MeshCollider::sharedMesh);
    c.Field("convex", &MeshCollider::convex);
}

void PhysicMaterial::Bind(lua::ClassBuilder<PhysicMaterial>& c) {
    // Scripts receive a shared pointer that can be assigned to the sharedMaterial of several
    // colliders; without an argument the name is empty.
    c.Constructor([](std::optional<std::string> name) { return std::make_shared<PhysicMaterial>(name.value_or("")); });
    c.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
    c.Field("staticFriction", &PhysicMaterial::staticFriction);
    c.Field("bounciness", &PhysicMaterial::bounciness);
    c.Field("frictionCombine", &PhysicMaterial::frictionCombine);
    c.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

} // namespace engine
