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

namespace {
template <class E>
std::pair<std::string, long long> Member(const char* name, E value) {
    return {name, static_cast<long long>(value)};
}
} // namespace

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
    classes
        .Enum("ForceMode", {Member("Force", ForceMode::Force), Member("Impulse", ForceMode::Impulse),
                            Member("VelocityChange", ForceMode::VelocityChange),
                            Member("Acceleration", ForceMode::Acceleration)})
        .Enum("ForceMode2D", {Member("Force", ForceMode2D::Force), Member("Impulse", ForceMode2D::Impulse)})
        .Enum("RigidbodyType2D", {Member("Dynamic", RigidbodyType2D::Dynamic),
                                  Member("Kinematic", RigidbodyType2D::Kinematic),
                                  Member("Static", RigidbodyType2D::Static)})
        .Enum("RigidbodyConstraints2D", {Member("None", RigidbodyConstraints2D_None),
                                         Member("FreezePositionX", RigidbodyConstraints2D_FreezePositionX),
                                         Member("FreezePositionY", RigidbodyConstraints2D_FreezePositionY),
                                         Member("FreezePosition", RigidbodyConstraints2D_FreezePosition),
                                         Member("FreezeRotation", RigidbodyConstraints2D_FreezeRotation),
                                         Member("FreezeAll", RigidbodyConstraints2D_FreezeAll)})
        .Enum("RigidbodyConstraints", {Member("None", RigidbodyConstraints_None),
                                       Member("FreezePositionX", RigidbodyConstraints_FreezePositionX),
                                       Member("FreezePositionY", RigidbodyConstraints_FreezePositionY),
                                       Member("FreezePositionZ", RigidbodyConstraints_FreezePositionZ),
                                       Member("FreezePosition", RigidbodyConstraints_FreezePosition),
                                       Member("FreezeRotationX", RigidbodyConstraints_FreezeRotationX),
                                       Member("FreezeRotationY", RigidbodyConstraints_FreezeRotationY),
                                       Member("FreezeRotationZ", RigidbodyConstraints_FreezeRotationZ),
                                       Member("FreezeRotation", RigidbodyConstraints_FreezeRotation),
                                       Member("FreezeAll", RigidbodyConstraints_FreezeAll)})
        .Enum("QueryTriggerInteraction", {Member("UseGlobal", QueryTriggerInteraction::UseGlobal),
                                          Member("Ignore", QueryTriggerInteraction::Ignore),
                                          Member("Collide", QueryTriggerInteraction::Collide)})
        .Enum("CapsuleDirection2D", {Member("Vertical", CapsuleDirection2D::Vertical),
                                     Member("Horizontal", CapsuleDirection2D::Horizontal)})
        .Enum("PhysicMaterialCombine", {Member("Average", PhysicMaterialCombine::Average),
                                        Member("Minimum", PhysicMaterialCombine::Minimum),
                                        Member("Multiply", PhysicMaterialCombine::Multiply),
                                        Member("Maximum", PhysicMaterialCombine::Maximum)});
}

} // namespace engine
