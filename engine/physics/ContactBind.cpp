// What physics answers scripts: ray hits and the collisions that contact messages carry, 3D and 2D.
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

// The strings are the names scripts use, tied to members only here. Renaming a C++ member leaves
// scripts working, while changing a string breaks them.
void RaycastHit::Bind(lua::ClassBuilder<RaycastHit>& c) {
    c.ValueType();
    // Lets scripts create an empty hit of their own. The contact types below register no
    // constructor, so their values come from the engine.
    c.Constructor<>();
    c.Field("collider", &RaycastHit::collider);
    c.Field("point", &RaycastHit::point);
    c.Field("normal", &RaycastHit::normal);
    c.Field("distance", &RaycastHit::distance);
    // The one plain field of a 3D hit that is bound read-only; scripts may overwrite the others.
    c.ReadOnlyField("triangleIndex", &RaycastHit::triangleIndex);
    c.Field("barycentricCoordinate", &RaycastHit::barycentricCoordinate);
    c.Field("textureCoord", &RaycastHit::textureCoord);
    c.Property("transform", &RaycastHit::transform);
    c.Property("rigidbody", &RaycastHit::rigidbody);
}

// Unlike the 3D hit, every plain field here is writable.
void RaycastHit2D::Bind(lua::ClassBuilder<RaycastHit2D>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Field("collider", &RaycastHit2D::collider);
    c.Field("point", &RaycastHit2D::point);
    c.Field("normal", &RaycastHit2D::normal);
    c.Field("distance", &RaycastHit2D::distance);
    c.Field("fraction", &RaycastHit2D::fraction);
    c.Field("centroid", &RaycastHit2D::centroid);
    c.Property("transform", &RaycastHit2D::transform);
    c.Property("rigidbody", &RaycastHit2D::rigidbody);
}

// A value type like the hits, but with read-only fields, so a script can inspect a contact and not
// alter it.
void ContactPoint::Bind(lua::ClassBuilder<ContactPoint>& c) {
    c.ValueType();
    c.ReadOnlyField("point", &ContactPoint::point);
    c.ReadOnlyField("normal", &ContactPoint::normal);
    c.ReadOnlyField("separation", &ContactPoint::separation);
    c.ReadOnlyField("thisCollider", &ContactPoint::thisCollider);
    c.ReadOnlyField("otherCollider", &ContactPoint::otherCollider);
}

// Not marked as a value type, unlike the contact points it holds: messages carry the collision in
// a std::shared_ptr.
void Collision::Bind(lua::ClassBuilder<Collision>& c) {
    c.ReadOnlyField("collider", &Collision::collider);
    c.ReadOnlyField("rigidbody", &Collision::rigidbody);
    c.ReadOnlyField("contacts", &Collision::contacts);
    c.ReadOnlyField("relativeVelocity", &Collision::relativeVelocity);
    c.ReadOnlyField("impulse", &Collision::impulse);
    // These three are const member functions bound as properties, so they are worked out on each
    // read from the contact list or the other collider.
    c.Property("contactCount", &Collision::contactCount);
    c.Property("gameObject", &Collision::gameObject);
    c.Property("transform", &Collision::transform);
    // An index outside the contact list gives a default ContactPoint instead of an error, so
    // scripts should check contactCount first.
    c.Method("GetContact", &Collision::GetContact);
}

void ContactPoint2D::Bind(lua::ClassBuilder<ContactPoint2D>& c) {
    c.ValueType();
    c.ReadOnlyField("point", &ContactPoint2D::point);
    c.ReadOnlyField("normal", &ContactPoint2D::normal);
    c.ReadOnlyField("separation", &ContactPoint2D::separation);
    c.ReadOnlyField("relativeVelocity", &ContactPoint2D::relativeVelocity);
    c.ReadOnlyField("collider", &ContactPoint2D::collider);
    c.ReadOnlyField("otherCollider", &ContactPoint2D::otherCollider);
    c.ReadOnlyField("rigidbody", &ContactPoint2D::rigidbody);
    c.ReadOnlyField("otherRigidbody", &ContactPoint2D::otherRigidbody);
}

void Collision2D::Bind(lua::ClassBuilder<Collision2D>& c) {
    c.ReadOnlyField("collider", &Collision2D::collider);
    // By the convention in Collision2D.h this is the receiver's own side, which the 3D contact
    // point calls thisCollider. Exchanging the two bindings would still compile and would quietly
    // hand scripts the wrong object.
    c.ReadOnlyField("otherCollider", &Collision2D::otherCollider);
    c.ReadOnlyField("rigidbody", &Collision2D::rigidbody);
    c.ReadOnlyField("otherRigidbody", &Collision2D::otherRigidbody);
    c.ReadOnlyField("contacts", &Collision2D::contacts);
    c.ReadOnlyField("relativeVelocity", &Collision2D::relativeVelocity);
    // The only member of this class that scripts can write.
    c.Field("enabled", &Collision2D::enabled);
    c.Property("contactCount", &Collision2D::contactCount);
    c.Property("gameObject", &Collision2D::gameObject);
    c.Property("transform", &Collision2D::transform);
    c.Method("GetContact", &Collision2D::GetContact);
}

} // namespace engine
