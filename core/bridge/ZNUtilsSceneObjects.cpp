// Ray hit tests against scene objects, screen positions, child lookup, template copies, layers, shaders,
// world bounds and merged mesh colliders.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "core/bridge/ZNUtils.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"

namespace {

using engine::Bounds;
using engine::Camera;
using engine::RaycastHit;
using engine::SceneObject;
using engine::Vector3;

// The collider must sit on the object itself; one on a child or parent does not count. A hit whose
// collider is gone is a miss.
bool BelongsTo(const RaycastHit& hit, const SceneObject* go) {
    const engine::Collider* collider = hit.collider.Get();
    return collider && collider->gameObject() == go;
}

// The nearest hit must be the object's own, or with rayCastAll any hit along the ray.
bool RayHitsObject(const engine::Ray& ray, const SceneObject* go, RaycastHit& hit, bool rayCastAll) {
    // A pointer may still refer to a destroyed object, so the alive flag is checked as well as
    // null, before any ray is cast.
    if (!go || !go->Life()->alive) return false;
    // On false, hit may still describe another object that was in front, so read it only after a
    // true result.
    if (!rayCastAll) return engine::Physics::Raycast(ray, hit) && BelongsTo(hit, go);
    // Takes the object's first hit in the order RaycastAll returns them, with no sorting by
    // distance. Without a match hit stays as it was.
    for (const RaycastHit& h : engine::Physics::RaycastAll(ray)) {
        if (BelongsTo(h, go)) {
            hit = h;
            return true;
        }
    }
    return false;
}

// Turns the screen point into a ray through the given camera. A null camera is a miss; falling
// back to the main camera is up to the overloads below.
bool ScreenHit(const Vector3& screenPt, const SceneObject* go, const Camera* camera, RaycastHit& hit,
               bool rayCastAll) {
    if (!camera) return false;
    return RayHitsObject(camera->ScreenPointToRay(screenPt), go, hit, rayCastAll);
}

bool WorldHit(const Vector3& worldPoint, const SceneObject* go, const Camera* camera, RaycastHit& hit,
              bool rayCastAll) {
    if (!camera || !camera->transform()) return false;
    const Vector3 origin = camera->transform()->position();
    // worldPoint gives the ray its direction alone; how far away it is does not limit the test, so
    // an object behind the point can be hit too.
    return RayHitsObject(engine::Ray(origin, worldPoint - origin), go, hit, rayCastAll);
}

// Hands the object back so that a call can wrap it inline. what names the calling method in the
// exception text.
const SceneObject* Required(const SceneObject* go, const char* what) {
    if (!go || !go->Life()->alive) throw std::invalid_argument(std::string(what) + ": no object");
    return go;
}

// World box of an object and its active descendants, built by recursion. An inactive root gives a
// zero-size box at the origin.
Bounds ObjectBounds(const SceneObject* go) {
    Bounds box(Vector3::zero, Vector3::zero);
    if (!go->activeInHierarchy()) return box;
    // An object without a mesh keeps this zero-size box, so it adds its own position as a point
    // and can stretch the box of its parent.
    Bounds local(Vector3::zero, Vector3::zero);
    const engine::Transform* measuredFrom = go->transform();
    if (auto* filter = go->GetComponent<engine::MeshFilter>(); filter && filter->sharedMesh) {
        // Recomputed first so that vertices changed since the last time are counted. This writes
        // to the shared mesh itself.
        filter->sharedMesh->RecalculateBounds();
        local = filter->sharedMesh->bounds;
    } else if (auto* skinned = go->GetComponent<engine::SkinnedMeshRenderer>(); skinned && skinned->rootBoneTransform()) {
        // A skinned mesh's box is kept in its root bone's space.
        local = skinned->localBounds();
        measuredFrom = skinned->rootBoneTransform();
    }
    const engine::Matrix4x4 toWorld = measuredFrom->localToWorldMatrix();
    constexpr float BIG = std::numeric_limits<float>::max();
    // Starting inverted, lowest at the largest float and highest at its negative, lets the first
    // corner replace both.
    Vector3 low(BIG, BIG, BIG), high(-BIG, -BIG, -BIG);
    // A rotated box needs all eight corners, since any of them may become an extreme. The bits of
    // corner pick the signs: 5 is binary 101, so +x, -y, +z. A unit cube turned 45 degrees about z
    // grows from 0.5 to about 0.707 on each side in x and y.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 e = local.extents;
        const Vector3 p = local.center + Vector3(corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z);
        const Vector3 w = toWorld.MultiplyPoint3x4(p);
        low = Vector3::Min(low, w);
        high = Vector3::Max(high, w);
    }
    box.SetMinMax(low, high);
    // A hidden child draws nothing, so it adds nothing (rather than the world's origin).
    for (const SceneObject* child : go->children())
        if (child->activeInHierarchy()) box.Encapsulate(ObjectBounds(child));
    return box;
}

// Goes down through the children without looking at whether they are active. Objects with no
// renderer or no shared material are passed over, but their children are still visited.
void ApplyShader(SceneObject* go, const std::shared_ptr<engine::Shader>& shader) {
    if (auto* renderer = go->GetComponent<engine::Renderer>(); renderer && renderer->sharedMaterial())
        renderer->material()->shader = shader;
    for (SceneObject* child : go->children()) ApplyShader(child, shader);
}

// Loads and logs a missing template, leaving null for the callers to pass on. They hold the shared
// pointer while instantiating, so the template stays alive for that long.
std::shared_ptr<engine::Template> LoadTemplate(const std::string& path) {
    std::shared_ptr<engine::Template> t = engine::Resources::Load<engine::Template>(path);
    if (!t) engine::Log::Error("ZNUtils InstantiateTemplate: no object template at " + path);
    return t;
}

} // namespace

// ---- hit tests and screen positions ----

bool ZNUtils::IsScreenPointHitObject(const Vector3& screenPt, const SceneObject* go, const Camera* camera,
                                     RaycastHit& hit, bool rayCastAll) {
    // The overloads differ in what they fill in: without a camera they use Camera::main(), without
    // a hit parameter they discard the record, and without rayCastAll only the nearest hit counts.
    return ScreenHit(screenPt, go, camera, hit, rayCastAll);
}
bool ZNUtils::IsScreenPointHitObject(const Vector3& screenPt, const SceneObject* go, const Camera* camera) {
    RaycastHit hit;
    return ScreenHit(screenPt, go, camera, hit, false);
}
bool ZNUtils::IsScreenPointHitObject(const Vector3& screenPt, const SceneObject* go, const Camera* camera,
                                     bool rayCastAll) {
    RaycastHit hit;
    return ScreenHit(screenPt, go, camera, hit, rayCastAll);
}
bool ZNUtils::IsScreenPointHitObject(const Vector3& screenPt, const SceneObject* go, bool rayCastAll) {
    RaycastHit hit;
    return ScreenHit(screenPt, go, Camera::main(), hit, rayCastAll);
}
bool ZNUtils::IsScreenPointHitObject(const Vector3& screenPt, const SceneObject* go, RaycastHit& hit, bool rayCastAll) {
    return ScreenHit(screenPt, go, Camera::main(), hit, rayCastAll);
}

bool ZNUtils::IsWorldPointHitObject(const Vector3& worldPoint, const SceneObject* go, const Camera* camera,
                                    RaycastHit& hit, bool rayCastAll) {
    // The world-point overloads fill in missing arguments the same way, but go through WorldHit.
    return WorldHit(worldPoint, go, camera, hit, rayCastAll);
}
bool ZNUtils::IsWorldPointHitObject(const Vector3& worldPoint, const SceneObject* go, const Camera* camera) {
    RaycastHit hit;
    return WorldHit(worldPoint, go, camera, hit, false);
}
bool ZNUtils::IsWorldPointHitObject(const Vector3& worldPoint, const SceneObject* go, const Camera* camera,
                                    bool rayCastAll) {
    RaycastHit hit;
    return WorldHit(worldPoint, go, camera, hit, rayCastAll);
}
bool ZNUtils::IsWorldPointHitObject(const Vector3& worldPoint, const SceneObject* go, bool rayCastAll) {
    RaycastHit hit;
    return WorldHit(worldPoint, go, Camera::main(), hit, rayCastAll);
}
bool ZNUtils::IsWorldPointHitObject(const Vector3& worldPoint, const SceneObject* go, RaycastHit& hit, bool rayCastAll) {
    return WorldHit(worldPoint, go, Camera::main(), hit, rayCastAll);
}

bool ZNUtils::ScreenPointRaycastClosestPoint(const Vector3& screenPt, RaycastHit& hit, int layerMask, float distance,
                                             const Camera* camera) {
    // Here a null camera means the main one, whereas the hit tests above treat a null camera as a
    // miss.
    if (!camera) camera = Camera::main();
    if (!camera) return false;
    std::vector<RaycastHit> hits = engine::Physics::RaycastAll(camera->ScreenPointToRay(screenPt), distance, layerMask);
    // min_element on an empty list returns end(), which must not be dereferenced. hit is left
    // untouched in this case.
    if (hits.empty()) return false;
    // The nearest hit is searched for by distance, so the order in which RaycastAll returns them
    // does not matter.
    hit = *std::min_element(hits.begin(), hits.end(),
                            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return true;
}

Vector3 ZNUtils::QueryPositionInScreen(const SceneObject* go, const Camera*) {
    // A null or destroyed object throws, whereas a missing main camera below is only logged.
    Required(go, "QueryPositionInScreen");
    // The camera argument is unnamed and not used; positions are measured through the main camera
    // whatever the caller passes.
    const Camera* main = Camera::main();
    if (!main) {
        engine::Log::Error("ZNUtils QueryPositionInScreen: not found the mainCamera.");
        // This zero looks the same as a real position at the screen's origin, so callers cannot
        // tell the two apart by value.
        return Vector3::zero;
    }
    Vector3 p = main->WorldToScreenPoint(go->transform()->position());
    // Clearing the depth makes QueryDistanceInScreen a flat distance on the screen.
    p.z = 0;
    return p;
}

// Positions (100, 200) and (400, 600) give 500. Without a main camera both positions are zero, and
// so is the distance.
float ZNUtils::QueryDistanceInScreen(const SceneObject* start, const SceneObject* end) {
    return (QueryPositionInScreen(start, nullptr) - QueryPositionInScreen(end, nullptr)).Magnitude();
}

// ---- scene objects ----

SceneObject* ZNUtils::FindObjectByName(const SceneObject* parent, const std::string& name) {
    if (!parent || !parent->Life()->alive) return nullptr;
    // Looks at direct children only and takes the first match in child order.
    for (SceneObject* child : parent->children())
        if (child->name == name) return child;
    return nullptr;
}

// Checks all direct children before going deeper, so a near match beats one further down. Below
// that it goes branch by branch: a deep match under the first child comes before a shallow one
// under the second.
SceneObject* ZNUtils::FindObjectByNameInAllChildren(const SceneObject* parent, const std::string& name) {
    if (SceneObject* direct = FindObjectByName(parent, name)) return direct;
    // FindObjectByName returns null both for no match and for a dead parent, so the parent is
    // checked again before its children are read.
    if (!parent || !parent->Life()->alive) return nullptr;
    for (const SceneObject* child : parent->children())
        if (SceneObject* found = FindObjectByNameInAllChildren(child, name)) return found;
    return nullptr;
}

SceneObject* ZNUtils::InstantiateTemplate(const std::string& path) {
    std::shared_ptr<engine::Template> t = LoadTemplate(path);
    // A missing template gives null after the log entry in LoadTemplate, so callers must check the
    // result.
    return t ? engine::Instantiate(*t) : nullptr;
}

SceneObject* ZNUtils::InstantiateTemplate(const std::string& path, SceneObject* parent) {
    // This form insists on a living parent, and checks it before loading so that a bad call loads
    // nothing.
    if (!parent || !parent->Life()->alive) throw std::invalid_argument("InstantiateTemplate: no parent");
    std::shared_ptr<engine::Template> t = LoadTemplate(path);
    return t ? engine::Instantiate(*t, parent, false) : nullptr;
}

SceneObject* ZNUtils::InstantiateTemplate(const std::string& path, const Vector3& position,
                                          const engine::Quaternion& rotation, SceneObject* parent) {
    std::shared_ptr<engine::Template> t = LoadTemplate(path);
    // Unlike the form above, the parent is handed on without a check here.
    return t ? engine::Instantiate(*t, position, rotation, parent) : nullptr;
}

SceneObject* ZNUtils::AddChild(SceneObject* parent, SceneObject* child, bool layerFollowParent) {
    Required(child, "AddChild");
    // A destroyed parent is treated like none at all, so the child is then attached to null.
    if (parent && !parent->Life()->alive) parent = nullptr;
    // Changes the layer of the child itself; the objects beneath it keep theirs.
    if (layerFollowParent && parent) child->layer = parent->layer;
    child->SetParent(parent, false);
    engine::Transform* t = child->transform();
    // The reset comes after SetParent because local values are relative to the parent. The child
    // ends up exactly on the parent's position, rotation and scale.
    t->SetLocalPosition(Vector3::zero);
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalScale(Vector3::one);
    return child;
}

Bounds ZNUtils::CalcObjectBoundsInWorld(const SceneObject* go) {
    // Throws for a missing object, but an inactive one answers the zero-size box.
    return ObjectBounds(Required(go, "CalcObjectBoundsInWorld"));
}

int ZNUtils::CalcLayer(const std::vector<std::string>& layerNames) {
    // Unsigned, so that shifting a bit into position 31 is well defined.
    unsigned mask = 0;
    for (const std::string& name : layerNames) {
        const int layer = engine::LayerMask::NameToLayer(name);
        // An unknown name must be skipped, because shifting by a negative count is undefined. The
        // remaining names still count.
        if (layer < 0) {
            engine::Log::Warning("ZNUtils CalcLayer: no layer is named \"" + name + "\"");
            continue;
        }
        // Each layer sets the bit of its number: layers 3 and 5 give 8 + 32 = 40. Repeated names
        // change nothing.
        mask |= 1u << layer;
    }
    // Treat the result as a bit mask, not a quantity: with layer 31 included it is negative. An
    // empty list gives 0.
    return static_cast<int>(mask);
}

void ZNUtils::SetAllRenderersLayer(SceneObject* go, const std::string& layerName) {
    Required(go, "SetAllRenderersLayer");
    const int layer = engine::LayerMask::NameToLayer(layerName);
    // An unknown layer name leaves the layers as they were.
    if (layer < 0) {
        engine::Log::Error("ZNUtils SetAllRenderersLayer: no layer is named \"" + layerName + "\"");
        return;
    }
    // The layer is set on the objects that carry a renderer; those without one keep theirs.
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>(false))
        renderer->gameObject()->layer = layer;
}

void ZNUtils::SetShader(SceneObject* go, const std::shared_ptr<engine::Shader>& shader) {
    Required(go, "SetShader");
    // Stops before the walk, so a null shader cannot wipe the ones already in use.
    if (!shader) {
        engine::Log::Error("ZNUtils SetShader: no shader for " + go->name);
        return;
    }
    ApplyShader(go, shader);
}

engine::MeshCollider* ZNUtils::CombineMeshCollidersToTarget(SceneObject* target, bool destroyRigidbody) {
    Required(target, "CombineMeshCollidersToTarget");
    // The merged collider will sit on target, so the vertices have to be expressed in target's
    // local space.
    const engine::Matrix4x4 toTarget = target->transform()->worldToLocalMatrix();
    auto combined = std::make_shared<engine::Mesh>(target->name + " Combined");
    std::vector<int> triangles;
    for (engine::MeshCollider* collider : target->GetComponentsInChildren<engine::MeshCollider>(false)) {
        if (const std::shared_ptr<engine::Mesh>& mesh = collider->sharedMesh) {
            // Read from right to left: the collider's local space to world, then world to target.
            const engine::Matrix4x4 m = toTarget * collider->transform()->localToWorldMatrix();
            // Taken before this mesh's vertices are appended, because its indices count from its
            // own first vertex. If 4 vertices are already there, index 0 becomes 4.
            const int base = combined->vertexCount();
            for (const Vector3& v : mesh->vertices) combined->vertices.push_back(m.MultiplyPoint3x4(v));
            for (int index : mesh->triangles()) triangles.push_back(base + index);
        }
        // The owner is fetched while the collider is still intact, since it is needed for the
        // rigidbody after the Destroy call. A collider without a mesh is destroyed as well, adding
        // nothing to the result.
        SceneObject* owner = collider->gameObject();
        engine::Object::Destroy(collider);
        if (destroyRigidbody)
            if (auto* body = owner->GetComponent<engine::Rigidbody>()) engine::Object::Destroy(body);
    }
    // Set after the loop, when every vertex the indices refer to is in place.
    combined->SetTriangles(triangles);
    // Added only after the loop, so that the loop cannot pick up the new collider and destroy it.
    // With no source colliders the result holds an empty mesh.
    auto* result = target->AddComponent<engine::MeshCollider>();
    result->sharedMesh = combined;
    return result;
}

// ---- scripts ----

void ZNUtils::BindSceneObjects(engine::lua::ClassBuilder<ZNUtils>& c) {
    using engine::lua::Overload;
    // Out records take no script argument, so the forms scripts can tell apart are these; the ones with a
    // hit answer it as a second result.
    c.Static("IsScreenPointHitObject",
             Overload<bool(const Vector3&, const SceneObject*, const Camera*)>(&ZNUtils::IsScreenPointHitObject));
    c.Static("IsScreenPointHitObject",
             Overload<bool(const Vector3&, const SceneObject*, const Camera*, RaycastHit&, bool)>(
                 &ZNUtils::IsScreenPointHitObject));
    c.Static("IsScreenPointHitObject",
             Overload<bool(const Vector3&, const SceneObject*, RaycastHit&, bool)>(&ZNUtils::IsScreenPointHitObject));
    // The world-point tests offer scripts the same three forms as the screen-point tests above.
    c.Static("IsWorldPointHitObject",
             Overload<bool(const Vector3&, const SceneObject*, const Camera*)>(&ZNUtils::IsWorldPointHitObject));
    c.Static("IsWorldPointHitObject",
             Overload<bool(const Vector3&, const SceneObject*, const Camera*, RaycastHit&, bool)>(
                 &ZNUtils::IsWorldPointHitObject));
    c.Static("IsWorldPointHitObject",
             Overload<bool(const Vector3&, const SceneObject*, RaycastHit&, bool)>(&ZNUtils::IsWorldPointHitObject));
    c.Static("ScreenPointRaycastClosestPoint", &ZNUtils::ScreenPointRaycastClosestPoint);
    c.Static("QueryPositionInScreen", &ZNUtils::QueryPositionInScreen);
    c.Static("QueryDistanceInScreen", &ZNUtils::QueryDistanceInScreen);

    c.Static("FindObjectByName", &ZNUtils::FindObjectByName);
    c.Static("FindObjectByNameInAllChildren", &ZNUtils::FindObjectByNameInAllChildren);
    // The three forms are told apart by count: one, two or four arguments.
    c.Static("InstantiateTemplate", Overload<SceneObject*(const std::string&)>(&ZNUtils::InstantiateTemplate));
    c.Static("InstantiateTemplate",
             Overload<SceneObject*(const std::string&, SceneObject*)>(&ZNUtils::InstantiateTemplate));
    c.Static("InstantiateTemplate",
             Overload<SceneObject*(const std::string&, const Vector3&, const engine::Quaternion&, SceneObject*)>(
                 &ZNUtils::InstantiateTemplate));
    c.Static("AddChild", &ZNUtils::AddChild);
    c.Static("CalcObjectBoundsInWorld", &ZNUtils::CalcObjectBoundsInWorld);
    c.Static("CalcLayer", &ZNUtils::CalcLayer);
    c.Static("SetAllRenderersLayer", &ZNUtils::SetAllRenderersLayer);
    c.Static("SetShader", &ZNUtils::SetShader);
    c.Static("CombineMeshCollidersToTarget", &ZNUtils::CombineMeshCollidersToTarget);
}
