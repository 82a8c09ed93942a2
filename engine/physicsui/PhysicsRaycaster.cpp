/*
 * Finds what lies under the pointer by casting a ray from a camera into the 3D physics scene.
 * Raycast first asks ComputeRayAndDistance for a ray and its length, then queries physics with the
 * combined layer mask, and completes a MakeResult record for each hit that still has a collider
 * and an object. The camera is looked up anew by each helper rather than stored, so a change of
 * camera takes effect on the next call.
 */
#include "engine/physicsui/PhysicsRaycaster.h"

#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Camera* PhysicsRaycaster::camera() const {
    if (SceneObject* go = gameObject())
        if (auto* own = go->GetComponent<Camera>()) return own;
    // May be null, which the callers below check for.
    return Camera::main();
}

Component* PhysicsRaycaster::eventCamera() const { return camera(); }

float PhysicsRaycaster::depth() const {
    Camera* cam = camera();
    // Without a camera the depth is 16777215, a whole number that a float holds exactly.
    return cam ? cam->depth() : 0xFFFFFF;
}

int PhysicsRaycaster::finalEventMask() const {
    Camera* cam = camera();
    // A layer must be set in all three masks. With culling 0b0111, event 0b0110 and this mask at
    // -1, the result is 0b0110; with no camera it is 0.
    return cam ? (cam->cullingMask & cam->eventMask & m_EventMask) : 0;
}

bool PhysicsRaycaster::ComputeRayAndDistance(const PointerEventData& eventData, Ray& ray,
                                             float& distanceToClipPlane) const {
    Camera* cam = camera();
    if (!cam) return false;
    if (!cam->pixelRect().Contains(eventData.position)) return false;
    ray = cam->ScreenPointToRay(eventData.position);
    // The ray starts on the near plane; what lies beyond the far plane is not seen.
    float along = Vector3::Dot(ray.direction, cam->transform()->forward());
    // The clip distance is measured along the camera's forward axis, so a slanted ray needs more
    // length: near 1, far 101 and along 0.5 give 100 / 0.5 = 200. A ray almost square to forward
    // would divide by nearly zero and gets infinity instead.
    distanceToClipPlane = std::fabs(along) < 1e-6f ? Mathf::Infinity
                                                    : std::fabs((cam->farClipPlane() - cam->nearClipPlane()) / along);
    return true;
}

RaycastResult PhysicsRaycaster::MakeResult(const PointerEventData& eventData, Camera* cam,
                                           const std::vector<RaycastResult>& list) const {
    RaycastResult r;
    r.module = const_cast<PhysicsRaycaster*>(this);
    r.moduleKey = this;
    r.eventCamera = Ref<Component>(cam);
    r.hasCameraDepth = true;
    // Reads the camera unchecked, so callers must pass one that is not null.
    r.cameraDepth = cam->depth();
    // The list size before the push, so results count 0, 1, 2 in order of arrival, continuing
    // after entries already there.
    r.index = static_cast<float>(list.size());
    r.screenPosition = eventData.position;
    return r;
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    Ray ray;
    float distance = 0;
    if (!ComputeRayAndDistance(eventData, ray, distance)) return;
    Camera* cam = camera();
    for (const RaycastHit& hit : Physics::RaycastAll(ray, distance, finalEventMask())) {
        Collider* collider = hit.collider.Get();
        if (!collider || !collider->gameObject()) continue;
        RaycastResult r = MakeResult(eventData, cam, resultAppendList);
        r.gameObject = Ref<SceneObject>(collider->gameObject());
        r.distance = hit.distance;
        r.worldPosition = hit.point;
        r.worldNormal = hit.normal;
        resultAppendList.push_back(r);
    }
}

void PhysicsRaycaster::Bind(lua::ClassBuilder<PhysicsRaycaster>& c) {
    c.Base<UIBehaviour>();
    c.Property("eventMask", &PhysicsRaycaster::eventMask, &PhysicsRaycaster::SetEventMask);
    c.Property("finalEventMask", &PhysicsRaycaster::finalEventMask);
    c.Property("eventCamera", &PhysicsRaycaster::camera);
    c.Property("depth", &PhysicsRaycaster::depth);
    // Scripts get a fresh list back instead of passing one in; the call is virtual, so a 2D
    // raycaster runs its own version.
    c.Method("Raycast", [](PhysicsRaycaster& r, const PointerEventData& data) {
        std::vector<RaycastResult> hits;
        r.Raycast(data, hits);
        return hits;
    });
}

} // namespace engine
