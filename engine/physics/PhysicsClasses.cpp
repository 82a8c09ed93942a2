/*
 * Registers the physics types and enums with the script class list, under the names that scripts
 * use. One function does it in two chained passes, classes and structs first and enums after them.
 * The chains name the types and the enum values but no methods; for Physics, Physics2D and
 * LayerMask those are set out in their Bind functions. A type or enum value that is added in C++
 * gets no entry here by itself, so this list has to be extended along with it.
 */
#include "engine/physics/PhysicsClasses.h"

#include "engine/lua/ClassList.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/physics/TargetJoint2D.h"

namespace engine {

using lua::EnumMember;

// Each string repeats the C++ type name exactly, including the differing spellings PhysicMaterial
// and PhysicsMaterial2D, and renaming one changes what scripts must write. General types stand
// ahead of the specific ones, as with Collider before BoxCollider or Joint2D before
// AnchoredJoint2D and SpringJoint2D; keep to that when adding a type. Several types, among them
// Collider, Joint, PhysicMaterial and RaycastHit, have no include of their own name above and
// arrive through the other headers, so an include that looks unneeded may still be supplying one.
void AddPhysicsClasses(lua::ClassList& classes) {
    classes.Add<Collider>("Collider")
        .Add<BoxCollider>("BoxCollider")
        .Add<SphereCollider>("SphereCollider")
        .Add<CapsuleCollider>("CapsuleCollider")
        .Add<MeshCollider>("MeshCollider")
        .Add<PhysicMaterial>("PhysicMaterial")
        .Add<Collider2D>("Collider2D")
        .Add<BoxCollider2D>("BoxCollider2D")
        .Add<CircleCollider2D>("CircleCollider2D")
        .Add<PolygonCollider2D>("PolygonCollider2D")
        .Add<EdgeCollider2D>("EdgeCollider2D")
        .Add<CapsuleCollider2D>("CapsuleCollider2D")
        .Add<PhysicsMaterial2D>("PhysicsMaterial2D")
        .Add<Rigidbody>("Rigidbody")
        .Add<Rigidbody2D>("Rigidbody2D")
        .Add<Joint>("Joint")
        .Add<SpringJoint>("SpringJoint")
        .Add<FixedJoint>("FixedJoint")
        .Add<Joint2D>("Joint2D")
        .Add<AnchoredJoint2D>("AnchoredJoint2D")
        .Add<SpringJoint2D>("SpringJoint2D")
        .Add<DistanceJoint2D>("DistanceJoint2D")
        .Add<HingeJoint2D>("HingeJoint2D")
        .Add<JointMotor2D>("JointMotor2D")
        .Add<JointAngleLimits2D>("JointAngleLimits2D")
        .Add<TargetJoint2D>("TargetJoint2D")
        .Add<RaycastHit>("RaycastHit")
        .Add<RaycastHit2D>("RaycastHit2D")
        .Add<ContactPoint>("ContactPoint")
        .Add<Collision>("Collision")
        .Add<ContactPoint2D>("ContactPoint2D")
        .Add<Collision2D>("Collision2D")
        .Add<Physics>("Physics")
        .Add<Physics2D>("Physics2D")
        .Add<LayerMask>("LayerMask");
    // Each member pairs a script name with the C++ constant itself, so renumbering an enum needs
    // no change here, while renaming a value does. The constants of the two constraint enums carry
    // the enum's name as a prefix, which the script name drops:
    // RigidbodyConstraints2D_FreezePositionX becomes FreezePositionX. The same member name can
    // therefore stand in both, and FreezeRotation in one is a different constant from
    // FreezeRotation in the other. The 2D enum has that single rotation value, where the 3D one
    // also lists X, Y and Z apart.
    classes
        .Enum("ForceMode", {EnumMember("Force", ForceMode::Force), EnumMember("Impulse", ForceMode::Impulse),
                            EnumMember("VelocityChange", ForceMode::VelocityChange),
                            EnumMember("Acceleration", ForceMode::Acceleration)})
        .Enum("ForceMode2D", {EnumMember("Force", ForceMode2D::Force), EnumMember("Impulse", ForceMode2D::Impulse)})
        .Enum("RigidbodyType2D", {EnumMember("Dynamic", RigidbodyType2D::Dynamic),
                                  EnumMember("Kinematic", RigidbodyType2D::Kinematic),
                                  EnumMember("Static", RigidbodyType2D::Static)})
        .Enum("RigidbodyConstraints2D", {EnumMember("None", RigidbodyConstraints2D_None),
                                         EnumMember("FreezePositionX", RigidbodyConstraints2D_FreezePositionX),
                                         EnumMember("FreezePositionY", RigidbodyConstraints2D_FreezePositionY),
                                         EnumMember("FreezePosition", RigidbodyConstraints2D_FreezePosition),
                                         EnumMember("FreezeRotation", RigidbodyConstraints2D_FreezeRotation),
                                         EnumMember("FreezeAll", RigidbodyConstraints2D_FreezeAll)})
        .Enum("RigidbodyConstraints", {EnumMember("None", RigidbodyConstraints_None),
                                       EnumMember("FreezePositionX", RigidbodyConstraints_FreezePositionX),
                                       EnumMember("FreezePositionY", RigidbodyConstraints_FreezePositionY),
                                       EnumMember("FreezePositionZ", RigidbodyConstraints_FreezePositionZ),
                                       EnumMember("FreezePosition", RigidbodyConstraints_FreezePosition),
                                       EnumMember("FreezeRotationX", RigidbodyConstraints_FreezeRotationX),
                                       EnumMember("FreezeRotationY", RigidbodyConstraints_FreezeRotationY),
                                       EnumMember("FreezeRotationZ", RigidbodyConstraints_FreezeRotationZ),
                                       EnumMember("FreezeRotation", RigidbodyConstraints_FreezeRotation),
                                       EnumMember("FreezeAll", RigidbodyConstraints_FreezeAll)})
        .Enum("QueryTriggerInteraction", {EnumMember("UseGlobal", QueryTriggerInteraction::UseGlobal),
                                          EnumMember("Ignore", QueryTriggerInteraction::Ignore),
                                          EnumMember("Collide", QueryTriggerInteraction::Collide)})
        .Enum("CapsuleDirection2D", {EnumMember("Vertical", CapsuleDirection2D::Vertical),
                                     EnumMember("Horizontal", CapsuleDirection2D::Horizontal)})
        .Enum("PhysicMaterialCombine", {EnumMember("Average", PhysicMaterialCombine::Average),
                                        EnumMember("Minimum", PhysicMaterialCombine::Minimum),
                                        EnumMember("Multiply", PhysicMaterialCombine::Multiply),
                                        EnumMember("Maximum", PhysicMaterialCombine::Maximum)});
}

} // namespace engine
