/*
 * Turns a pointer position into hits on 2D colliders, using the ray, layer mask and result
 * template inherited from PhysicsRaycaster. Each hit is then filled in with its object, place and
 * sorting values and appended to the caller's list, which may already hold other results.
 */
#include "engine/physicsui/Physics2DRaycaster.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/SortingLayer.h"

namespace engine {

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    Ray ray;
    float distance = 0;
    if (!ComputeRayAndDistance(eventData, ray, distance)) return;
    // Not null here, since ComputeRayAndDistance fails without a camera.
    Camera* cam = camera();
    for (const RaycastHit2D& hit : Physics2D::GetRayIntersectionAll(ray, distance, finalEventMask())) {
        Collider2D* collider = hit.collider.Get();
        if (!collider || !collider->gameObject()) continue;
        SceneObject* go = collider->gameObject();
        RaycastResult r = MakeResult(eventData, cam, resultAppendList);
        r.gameObject = Ref<SceneObject>(go);
        r.distance = hit.distance;
        r.worldPosition = ray.GetPoint(hit.distance);
        // The 2D normal has no depth part, so z is 0.
        r.worldNormal = Vector3(hit.normal.x, hit.normal.y, 0);
        // Without a renderer the sorting fields keep what MakeResult left in them.
        if (auto* renderer = go->GetComponent<Renderer>()) {
            r.sortingLayer = SortingLayer::GetLayerValueFromID(renderer->sortingLayerID);
            r.sortingOrder = renderer->sortingOrder;
        }
        resultAppendList.push_back(r);
    }
}

void Physics2DRaycaster::Bind(lua::ClassBuilder<Physics2DRaycaster>& c) { c.Base<PhysicsRaycaster>(); }

} // namespace engine
