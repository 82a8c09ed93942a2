/*
 * Splits a mesh object along a plane by cloning the object twice and giving each clone one half.
 * Cut passes each clone its push direction and a share of the mass, then destroys the original.
 * The clone's own Start measures its volume and calls InitForce, which reads that direction and
 * mass, so both must be set before the clone starts. The lock stays on until InitForce opens it.
 */
#include "toolkit/effects/KXCuttingTool.h"

#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"

using namespace engine;

namespace {

// Stands in for the true volume with the bounding box in mesh units. The object's scale is left
// out, which cancels when a piece is compared with its source.
float BoxVolume(const Mesh& mesh) {
    Vector3 size = mesh.bounds.size();
    return size.x * size.y * size.z;
}

} // namespace

bool KXCuttingTool::HasCutParts(const char* when) const {
    MeshFilter* filter = mMeshComponent.Get();
    if (filter && filter->sharedMesh && GetComponent<MeshCollider>()) return true;
    Log::Error(std::string("KXCuttingTool ") + when + ": " + gameObject()->name +
                   " needs both a mesh component with a mesh and a mesh collider",
               this);
    return false;
}

void KXCuttingTool::Start() {
    mMeshCutter = std::make_unique<KXMeshCutter>();
    mMeshComponent = GetComponent<MeshFilter>();
    if (HasCutParts("start")) mVolume = BoxVolume(*mMeshComponent->sharedMesh);
    InitForce();
}

void KXCuttingTool::InitForce() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) {
        mIsLocked = false;
        return;
    }
    const float m = body->mass;
    // The limit is inclusive. A discarded piece returns with mIsLocked still true, so it cannot be
    // cut again while it waits to be destroyed.
    if (IsAutoDiscard && m <= DiscardMinMass) {
        // The push direction is a direction in the piece's coordinates: its world position takes no part.
        Vector3 away = transform()->localToWorldMatrix().MultiplyVector(mCutForceDir);
        body->AddForce((away + DiscardForceDir) * DiscardForceScale * m);
        body->constraints = RigidbodyConstraints_None;
        if (Collider* collider = GetComponent<Collider>()) collider->isTrigger = !IsCollision;
        InvokeAfter([this] { DoDestroy(); }, DiscardDelay);
        return;
    }
    mIsLocked = false;
    // Multiplying by the mass gives light and heavy pieces the same acceleration.
    body->AddRelativeForce(mCutForceDir * m * CutForce);
}

void KXCuttingTool::Cut(const Plane& plane, SceneObject*& retGo1, SceneObject*& retGo2) {
    retGo1 = nullptr;
    retGo2 = nullptr;
    if (mIsLocked || !HasCutParts("cut")) return;

    Transform* t = transform();
    // The plane's point nearest the world origin: normal (0, 1, 0) with distance -2 gives (0, 2,
    // 0).
    Vector3 localPoint = t->InverseTransformPoint(plane.normal * -plane.distance);
    // Going from world to local, a normal is multiplied by the scale, not divided as a point is.
    // With scale (2, 1, 1) and no rotation, (1, 1, 0) becomes (2, 1, 0) before normalising.
    Vector3 localNormal = Vector3::Scale(Quaternion::Inverse(t->rotation()) * plane.normal, t->localScale()).Normalized();
    Plane localPlane(localNormal, localPoint);

    std::shared_ptr<Mesh> mesh1, mesh2;
    mMeshCutter->CutMesh(*mMeshComponent->sharedMesh, localPlane, mesh1, mesh2, SectionUvOffset, SectionUvSize, IsQuad,
                         IsCenter);
    GetComponent<MeshCollider>()->sharedMesh = nullptr;

    // Each half is pushed away from the cut: the negative side against the normal, the positive
    // side along it.
    retGo1 = CreateNewObject(mesh1, -localNormal);
    retGo2 = CreateNewObject(mesh2, localNormal);
    Object::DestroyImmediate(gameObject()); // this component goes with it
}

SceneObject* KXCuttingTool::CreateNewObject(const std::shared_ptr<Mesh>& mesh, const Vector3& force) {
    SceneObject* self = gameObject();
    SceneObject* copy = Instantiate(self);
    copy->layer = self->layer;
    // With false the local values are not adjusted to the parent, and the next two lines then copy
    // position and rotation in that same parent space.
    copy->SetParent(self->parent(), false);
    copy->transform()->SetLocalPosition(transform()->localPosition());
    copy->transform()->SetLocalRotation(transform()->localRotation());

    if (auto* filter = copy->GetComponent<MeshFilter>()) filter->sharedMesh = mesh;
    if (auto* collider = copy->GetComponent<MeshCollider>()) collider->sharedMesh = mesh;
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        if (Rigidbody* copyBody = copy->GetComponent<Rigidbody>()) {
            // A flat source has no volume to share out: the pieces keep its mass.
            copyBody->mass = mVolume > 0.0f ? BoxVolume(*mesh) * body->mass / mVolume : body->mass;
        }
        // Set after cloning because a clone's private state starts at its defaults; without it the
        // piece would get no push along the normal.
        if (auto* tool = copy->GetComponent<KXCuttingTool>()) tool->mCutForceDir = force;
    }
    return copy;
}

void KXCuttingTool::DoDestroy() { Object::Destroy(gameObject()); }
