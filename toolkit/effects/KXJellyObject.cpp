/*
 * Bends a mesh and moves its named children by blending the displacements of spring-tied rigid
 * bodies. Start takes the mesh, builds a rig if none is assigned and, in play, adds bodies and
 * springs before computing weights, because the weights need the reference points that
 * CreatePhysicsObject collects. Each Update turns body positions into offsets in the main point's
 * frame, puts the object on the main point, then adds the weighted offsets to the stored rest
 * positions. A reference point's index is also its column in both weight tables, so the order of
 * the points has to stay the same between building the weights and using them.
 */
#include "toolkit/effects/KXJellyObject.h"

#include <cmath>
#include <limits>

#include "core/bridge/ZNUtils.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Transform.h"

using namespace engine;

namespace {

// The object's own copy of a shared mesh, so that deforming it leaves the other users of the mesh alone.
std::shared_ptr<Mesh> CopyMesh(const Mesh& source) {
    auto copy = std::make_shared<Mesh>(source.name);
    copy->vertices = source.vertices;
    copy->normals = source.normals;
    copy->tangents = source.tangents;
    copy->uv = source.uv;
    copy->uv2 = source.uv2;
    copy->colors = source.colors;
    copy->SetSubMeshCount(source.subMeshCount());
    for (int s = 0; s < source.subMeshCount(); ++s) copy->SetTriangles(source.GetTriangles(s), s, false);
    // Copied after the triangles, so the copy ends with the source's bounds whatever setting the
    // triangles did to them.
    copy->bounds = source.bounds;
    return copy;
}

// Weighted sum of the current offsets for one table row. The caller has to make sure that the
// table has no more columns than there are points, since columns index straight into the list.
Vector3 BlendedOffset(const KXJellyObject::WeightTable& map, int row,
                      const std::vector<KXJellyObject::ReferencePoint>& points) {
    Vector3 sum;
    for (int b = 0; b < map.columns; ++b) sum += points[static_cast<std::size_t>(b)].OffsetPerFrame * map.At(row, b);
    return sum;
}

} // namespace

template <class F>
void KXJellyObject::ForEachSpring(SceneObject* object, F&& f) {
    if (!object) return;
    for (SpringJoint* joint : object->GetComponents<SpringJoint>()) f(joint);
}

// Without a mesh nothing else is set up and m_active stays false, which keeps Update idle. Outside
// play mode the work ends once a rig exists, so no bodies are added and no weights are computed.
void KXJellyObject::Start() {
    if (!InitMesh()) return;
    InitSubObjects();
    if (!ReferencePointRoot) CreateReferencePointsInfo();
    if (!Application::isPlaying()) return;
    CreatePhysicsObject();
    IgnoreReferencePointsCollision();
    CalcVertexViscosityMap();
    CalcSubObjectViscosityMap();
}

bool KXJellyObject::InitMesh() {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter) {
        Log::Error("[KXJellyObject]: " + gameObject()->name + " has no mesh component!", this);
        return false;
    }
    if (!filter->sharedMesh) {
        Log::Error("[KXJellyObject]: 没有 Mesh!", this);
        return false;
    }
    // Only play mode swaps in a private copy; in the editor the shared mesh itself is kept, and
    // nothing here deforms it because Update does no work there.
    if (Application::isPlaying()) filter->sharedMesh = CopyMesh(*filter->sharedMesh);
    mMesh = filter->sharedMesh;
    mMesh->MarkDynamic();
    mVertices = mMesh->vertices;
    // mInitialVertices keeps the rest shape, while mVertices is the buffer that UpdateMesh
    // overwrites each frame.
    mInitialVertices = mVertices;
    return true;
}

// Only direct children whose name matches exactly are taken. The two lists run in parallel: entry
// i of the positions is the rest position of sub-object i and later row i of its weight table.
void KXJellyObject::InitSubObjects() {
    mSubObjects.clear();
    mInitialSubObjectPos.clear();
    for (SceneObject* child : gameObject()->children())
        if (child->name == SubObjectName) mSubObjects.emplace_back(child);
    for (const auto& sub : mSubObjects) mInitialSubObjectPos.push_back(sub->transform()->localPosition());
}

void KXJellyObject::CreateReferencePointsInfo() {
    if (SceneObject* old = ReferencePointRoot.Get()) Object::DestroyImmediate(old);
    SceneObject* self = gameObject();
    SceneObject* root = SceneObject::Create(self->name + "_ReferencePoints");
    // The rig is a sibling because UpdateTransform moves the object after the main point; as a
    // child, the rig would be moved again by that very step.
    root->SetParent(self->parent(), false);
    root->layer = self->layer;
    root->transform()->SetPosition(transform()->position());
    root->transform()->SetLocalRotation(transform()->localRotation());
    root->transform()->SetLocalScale(transform()->localScale());
    ReferencePointRoot = root;

    ZNUtils::AddChild(root, SceneObject::Create(s_main_point_name), true);
    // The ring spans the mesh's full bounding size in the root's x-y plane.
    const Vector3 size = mMesh ? mMesh->bounds.size() : Vector3::zero;
    for (int k = 0; k < 8; ++k) {
        SceneObject* point = ZNUtils::AddChild(root, SceneObject::Create(s_point_name), true);
        const float angle = static_cast<float>(k) * Mathf::PI / 4.0f;
        // The bounding size serves as the radius, so the ring stands outside a centred mesh. With
        // a size of (2, 1, 1), point 0 is at (2, 0, 0) and point 2 at (0, 1, 0), while the mesh
        // reaches only 1 and 0.5 from its centre.
        point->transform()->SetLocalPosition(Vector3(std::cos(angle) * size.x, std::sin(angle) * size.y, 0.0f));
    }
}

// Reuses a body that is already there but replaces the collider with a sphere. The old one goes at
// once, because IgnoreReferencePointsCollision later asks for the object's collider and should get
// the sphere.
Rigidbody* KXJellyObject::AppendRigidbody(SceneObject* object) {
    Rigidbody* body = object->GetComponent<Rigidbody>();
    if (!body) body = object->AddComponent<Rigidbody>();
    body->mass = Mass;
    body->drag = Drag;
    if (Collider* old = object->GetComponent<Collider>()) Object::DestroyImmediate(old);
    object->AddComponent<SphereCollider>()->radius = ReferencePointRadius;
    return body;
}

// Rebuilds bodies, springs and the reference point list from the root's children. m_active is
// cleared first and set again only at the end, so a missing root or a malformed rig leaves Update
// idle.
void KXJellyObject::CreatePhysicsObject() {
    m_active = false;
    mMainRigidbody.Reset();
    mReferencePoints.clear();
    SceneObject* root = ReferencePointRoot.Get();
    if (!root) return;
    int mains = 0;
    bool misnamed = false;
    const std::vector<SceneObject*> children = root->children();
    for (SceneObject* child : children) {
        // Springs from an earlier build go first, otherwise each rebuild would add a second set
        // and stiffen the rig.
        ForEachSpring(child, [](SpringJoint* joint) { Object::DestroyImmediate(joint); });
        if (child->name == s_main_point_name) {
            if (mMainRigidbody) Log::Error("[KXJellyObject]: 只能有一个 MainPoint !", this);
            ++mains;
            Rigidbody* body = AppendRigidbody(child);
            body->isKinematic = IsKinematic;
            mMainRigidbody = body;
        } else if (child->name == s_point_name) {
            ReferencePoint point;
            point.Target = AppendRigidbody(child);
            // The rest position is read in the root's space, which matches the mesh's local space
            // as long as root and object share position, rotation and scale.
            point.InitialPos = child->transform()->localPosition();
            mReferencePoints.push_back(point);
        } else {
            Log::Error("[KXJellyObject]: 参考点命名错误，只能是 MainPoint 或 Point!", this);
            misnamed = true;
        }
    }
    if (mains == 0) Log::Error("[KXJellyObject]: " + root->name + " has no MainPoint", this);

    auto addSpring = [this](Rigidbody* own, Rigidbody* other) {
        auto* joint = own->gameObject()->AddComponent<SpringJoint>();
        joint->connectedBody = other;
        joint->damper = JDamper;
        joint->spring = JSpring;
        // With both distances at 0 the spring has no slack range beyond the one its anchors
        // define.
        joint->minDistance = 0.0f;
        joint->maxDistance = 0.0f;
    };
    for (const ReferencePoint& p : mReferencePoints) addSpring(p.Target.Get(), mMainRigidbody.Get());
    // Each pair is joined once because j starts after i: 8 points give 28 springs on top of the 8
    // to the main point.
    if (IsInterconnect)
        for (std::size_t i = 0; i < mReferencePoints.size(); ++i)
            for (std::size_t j = i + 1; j < mReferencePoints.size(); ++j)
                addSpring(mReferencePoints[i].Target.Get(), mReferencePoints[j].Target.Get());
    // The per-frame work needs exactly one main point and the ring: anything else is left alone.
    m_active = mains == 1 && !misnamed;
}

// Spheres of the rig may overlap, and contacts between them would push against the springs. Every
// pair is switched off once, and points without a collider are passed over.
void KXJellyObject::IgnoreReferencePointsCollision() {
    auto colliderOf = [](const Ref<Rigidbody>& body) -> Collider* {
        return body ? body->GetComponent<Collider>() : nullptr;
    };
    Collider* main = colliderOf(mMainRigidbody);
    for (std::size_t i = 0; i < mReferencePoints.size(); ++i) {
        Collider* a = colliderOf(mReferencePoints[i].Target);
        if (!a) continue;
        if (main) Physics::IgnoreCollision(a, main);
        for (std::size_t j = i + 1; j < mReferencePoints.size(); ++j)
            if (Collider* b = colliderOf(mReferencePoints[j].Target)) Physics::IgnoreCollision(a, b);
    }
}

// Fills one row per point with inverse-distance weights, each divided by the row's total so that
// the row sums to 1. Points and rest positions have to be in the same space.
void KXJellyObject::CalcViscosityMap(const std::vector<Vector3>& points,
                                     const std::vector<ReferencePoint>& referencePoints, WeightTable& map) const {
    const float F = std::numeric_limits<float>::max();
    map.rows = static_cast<int>(points.size());
    map.columns = static_cast<int>(referencePoints.size());
    map.weights.assign(points.size() * referencePoints.size(), 0.0f);
    std::vector<float> w(referencePoints.size());
    for (std::size_t a = 0; a < points.size(); ++a) {
        float total = 0.0f;
        for (std::size_t b = 0; b < referencePoints.size(); ++b) {
            // A larger ViscosityFactor favours near points more. For distances 1 and 3, a factor
            // of 1 gives raw weights 1 and 1/3, so 0.75 and 0.25; a factor of 2 gives 1 and 1/9,
            // so 0.9 and 0.1.
            float d = std::pow((points[a] - referencePoints[b].InitialPos).Magnitude(), ViscosityFactor);
            // A point lying exactly on a reference point gets the largest float instead of a
            // division by zero, so it follows that reference point practically alone.
            w[b] = d > 0.0f ? 1.0f / d : F;
            total += w[b];
        }
        for (std::size_t b = 0; b < referencePoints.size(); ++b)
            map.weights[a * referencePoints.size() + b] = w[b] / total;
    }
}

// Reads mVertices, which equals the rest shape only until the first UpdateMesh; Start calls this
// before then.
void KXJellyObject::CalcVertexViscosityMap() { CalcViscosityMap(mVertices, mReferencePoints, mVertexViscosityMap); }

void KXJellyObject::CalcSubObjectViscosityMap() {
    if (mSubObjects.empty()) return;
    CalcViscosityMap(mInitialSubObjectPos, mReferencePoints, mSubObjectViscosityMap);
}

// Offsets come first, since both the mesh and the sub-objects blend the values computed there.
void KXJellyObject::Update() {
    if (!m_active || !mMainRigidbody || !Application::isPlaying()) return;
    RecalculateReferencePointsOffset();
    UpdateTransform();
    UpdateMesh();
    if (!mSubObjects.empty()) UpdateSubObjects();
}

// Measuring in the main point's local space cancels the rig's common movement and turning, leaving
// only the wobble. With an unrotated, unscaled main point at x = 5, a body at x = 7.5 with rest x
// = 2 has an offset of 0.5. A lost body counts as undisplaced.
void KXJellyObject::RecalculateReferencePointsOffset() {
    Transform* main = mMainRigidbody->transform();
    for (ReferencePoint& p : mReferencePoints) {
        Rigidbody* body = p.Target.Get();
        p.OffsetPerFrame = body ? main->InverseTransformPoint(body->position()) - p.InitialPos : Vector3::zero;
    }
}

void KXJellyObject::UpdateTransform() {
    Transform* main = mMainRigidbody->transform();
    transform()->SetPosition(main->position());
    transform()->SetRotation(main->rotation());
    // The main point's scale as seen beside the object: the rig root carries the object's own scale.
    Vector3 scale = main->localScale();
    // A main point held by anything other than the rig root contributes just its own local scale.
    if (SceneObject* root = ReferencePointRoot.Get(); root && main->parent() == root->transform())
        scale = Vector3::Scale(root->transform()->localScale(), scale);
    transform()->SetLocalScale(scale);
}

void KXJellyObject::UpdateMesh() {
    // Weights are indexed by vertex and reference point, so a table built for other counts would
    // read wrong entries or run past its end. The mesh is then left as it is.
    if (!mMesh || mVertexViscosityMap.columns != static_cast<int>(mReferencePoints.size()) ||
        mVertexViscosityMap.rows != static_cast<int>(mInitialVertices.size()) ||
        mMesh->vertices.size() != mInitialVertices.size())
        return;
    // Each frame starts again from the rest vertices; adding to last frame's result would make the
    // displacements pile up.
    for (int a = 0; a < mVertexViscosityMap.rows; ++a)
        mVertices[static_cast<std::size_t>(a)] =
            mInitialVertices[static_cast<std::size_t>(a)] + BlendedOffset(mVertexViscosityMap, a, mReferencePoints);
    mMesh->vertices = mVertices;
    mMesh->RecalculateNormals();
    mMesh->RecalculateBounds();
}

void KXJellyObject::UpdateSubObjects() {
    if (mSubObjectViscosityMap.columns != static_cast<int>(mReferencePoints.size())) return;
    // Rows and sub-objects share an index, so a child that has since been destroyed is skipped
    // without shifting the others.
    for (int i = 0; i < mSubObjectViscosityMap.rows && i < static_cast<int>(mSubObjects.size()); ++i) {
        SceneObject* sub = mSubObjects[static_cast<std::size_t>(i)].Get();
        if (!sub) continue;
        sub->transform()->SetLocalPosition(mInitialSubObjectPos[static_cast<std::size_t>(i)] +
                                           BlendedOffset(mSubObjectViscosityMap, i, mReferencePoints));
    }
}

// Every body receives the full force, not a share of it. Since they all carry the same Mass, they
// gain the same speed and the rig rises together. Without a main body nothing happens.
void KXJellyObject::Jump(float force) {
    Rigidbody* main = mMainRigidbody.Get();
    if (!main) return;
    const Vector3 up(0.0f, force, 0.0f);
    main->AddForce(up);
    for (const ReferencePoint& p : mReferencePoints)
        if (Rigidbody* body = p.Target.Get()) body->AddForce(up);
}

Vector3 KXJellyObject::O2W(const Vector3& localPos) const { return transform()->TransformPoint(localPos); }
Vector3 KXJellyObject::W2O(const Vector3& worldPos) const { return transform()->InverseTransformPoint(worldPos); }

void KXJellyObject::RefreshReferencePoints() {
    if (!ReferencePointRoot) CreateReferencePointsInfo();
    SceneObject* root = ReferencePointRoot.Get();
    root->transform()->SetPosition(transform()->position());
    root->transform()->SetRotation(transform()->rotation());
    root->transform()->SetLocalScale(transform()->localScale());
    mReferencePoints.clear();
    for (SceneObject* child : root->children()) {
        // Skipping the main point keeps the numbering that CreatePhysicsObject uses, so indices
        // still match the weight columns while the children are unchanged.
        if (child->name != s_point_name) continue;
        ReferencePoint point;
        point.InitialPos = child->transform()->localPosition();
        mReferencePoints.push_back(point);
    }
}

// Covers mass, drag, the main body's kinematic state and the spring values. ReferencePointRadius
// and IsInterconnect take effect only when CreatePhysicsObject runs again.
void KXJellyObject::RefreshPhysicsParam() {
    auto tune = [this](SpringJoint* joint) {
        joint->damper = JDamper;
        joint->spring = JSpring;
    };
    if (Rigidbody* main = mMainRigidbody.Get()) {
        main->isKinematic = IsKinematic;
        main->drag = Drag;
        main->mass = Mass;
        ForEachSpring(main->gameObject(), tune);
    }
    for (const ReferencePoint& p : mReferencePoints) {
        Rigidbody* body = p.Target.Get();
        if (!body) continue;
        body->drag = Drag;
        body->mass = Mass;
        ForEachSpring(body->gameObject(), tune);
    }
}
