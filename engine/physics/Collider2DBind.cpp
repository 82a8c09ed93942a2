// The 2D colliders as scripts see them.
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

// Registers what the 2D colliders share; the concrete classes below name this one as their base
// and add only their own members.
void Collider2D::Bind(lua::ClassBuilder<Collider2D>& c) {
    c.Base<Component>();
    // Writes from a script go through SetEnabled instead of storing a flag directly.
    c.Property("enabled", &Collider2D::enabled, &Collider2D::SetEnabled);
    c.Field("isTrigger", &Collider2D::isTrigger);
    // A script write only stores the value; Shapes notices the new offset through its key at the
    // next query.
    c.Field("offset", &Collider2D::offset);
    c.Field("density", &Collider2D::density);
    c.Field("sharedMaterial", &Collider2D::sharedMaterial);
    // Computed values are given a getter and no setter. A static collider yields a null body here.
    c.Property("attachedRigidbody", &Collider2D::attachedRigidbody);
    c.Property("bounds", &Collider2D::bounds);
    c.Property("shapeCount", &Collider2D::shapeCount);
    c.Method("OverlapPoint", &Collider2D::OverlapPoint);
    c.Method("IsTouching", &Collider2D::IsTouching);
}

void BoxCollider2D::Bind(lua::ClassBuilder<BoxCollider2D>& c) {
    c.Base<Collider2D>();
    // Both values enter the box's hash, so a script can resize it without asking for a rebuild.
    c.Field("size", &BoxCollider2D::size);
    c.Field("edgeRadius", &BoxCollider2D::edgeRadius);
}

void CircleCollider2D::Bind(lua::ClassBuilder<CircleCollider2D>& c) {
    c.Base<Collider2D>();
    c.Field("radius", &CircleCollider2D::radius);
}

void PolygonCollider2D::Bind(lua::ClassBuilder<PolygonCollider2D>& c) {
    c.Base<Collider2D>();
    // The outline is reached through accessors because the paths are held privately.
    c.Property("points", &PolygonCollider2D::points, &PolygonCollider2D::SetPoints);
    c.Property("pathCount", &PolygonCollider2D::pathCount, &PolygonCollider2D::SetPathCount);
    // GetPath hands back a copy, so editing the result changes nothing until it is given to
    // SetPath. An index out of range yields an empty path.
    c.Method("GetPath", &PolygonCollider2D::GetPath);
    c.Method("SetPath", &PolygonCollider2D::SetPath);
    c.Method("GetTotalPointCount", &PolygonCollider2D::GetTotalPointCount);
}

void EdgeCollider2D::Bind(lua::ClassBuilder<EdgeCollider2D>& c) {
    c.Base<Collider2D>();
    c.Field("points", &EdgeCollider2D::points);
    c.Field("edgeRadius", &EdgeCollider2D::edgeRadius);
    c.Property("edgeCount", &EdgeCollider2D::edgeCount);
    // The count is taken from the vector on each read, so it follows a script's changes to points.
    c.Property("pointCount", [](const EdgeCollider2D& e) { return static_cast<int>(e.points.size()); });
}

void CapsuleCollider2D::Bind(lua::ClassBuilder<CapsuleCollider2D>& c) {
    c.Base<Collider2D>();
    c.Field("size", &CapsuleCollider2D::size);
    c.Field("direction", &CapsuleCollider2D::direction);
}

void PhysicsMaterial2D::Bind(lua::ClassBuilder<PhysicsMaterial2D>& c) {
    // A missing name becomes an empty string. The material is created as a shared pointer, the
    // type sharedMaterial holds, so several colliders can use the same one.
    c.Constructor([](std::optional<std::string> name) {
        return std::make_shared<PhysicsMaterial2D>(name.value_or(""));
    });
    c.Field("friction", &PhysicsMaterial2D::friction);
    c.Field("bounciness", &PhysicsMaterial2D::bounciness);
}

} // namespace engine
