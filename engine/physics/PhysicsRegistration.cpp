/*
 * Ties the 2D and 3D collider, body and joint classes to string keys in ComponentRegistry, in one
 * function that runs straight through and keeps no state of its own. Each key is spelled like its
 * class, but only the template argument links the two, so the compiler does not notice a key that
 * differs.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/physics/TargetJoint2D.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// A new component class needs both its include above and a line here. Since the string is a
// separate literal, renaming a class leaves its key as it was, while changing the string changes
// the name that templates and scenes must use.
void RegisterPhysicsTypes() {
    ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
    ComponentRegistry::Register<CapsuleCollider2D>("CapsuleCollider2D");
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
    ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D");
    ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
    ComponentRegistry::Register<SpringJoint2D>("SpringJoint2D");
    ComponentRegistry::Register<DistanceJoint2D>("DistanceJoint2D");
    ComponentRegistry::Register<HingeJoint2D>("HingeJoint2D");
    ComponentRegistry::Register<TargetJoint2D>("TargetJoint2D");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<SpringJoint>("SpringJoint");
    ComponentRegistry::Register<FixedJoint>("FixedJoint");
}

} // namespace engine
