/*
 * Hit-tests a canvas's graphics against a pointer position and appends one result per hit, highest
 * depth first within the canvas. The component's Raycast checks its own canvas and passes it to
 * the static RaycastCanvas, which also works without a raycaster. That function first filters the
 * collected graphics by flags, rect, far plane and raycast filters, then sorts the survivors, and
 * last drops those facing away or behind the ray. Overlay canvases work in screen coordinates with
 * distance 0, others intersect the pointer ray with each graphic's plane.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>
#include <climits>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SortingLayer.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr; }

Component* GraphicRaycaster::eventCamera() const {
    Canvas* c = canvas();
    return c ? c->eventCamera() : nullptr;
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay) return c->sortingOrder();
    // INT_MIN ranks below any sorting order an overlay canvas can report, so canvases of other
    // modes tie with each other here.
    return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (c && c->rootCanvas()->renderMode() == RenderMode::ScreenSpaceOverlay) return c->rootCanvas()->renderOrder();
    return INT_MIN;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    RaycastCanvas(c, eventData, resultAppendList, ignoreReversedGraphics, this);
}

void GraphicRaycaster::RaycastCanvas(Canvas* canvas, const PointerEventData& eventData,
                                     std::vector<RaycastResult>& results, bool ignoreReversedGraphics,
                                     BaseRaycaster* module) {
    if (!canvas) return;
    Component* camComponent = canvas->eventCamera();
    const ICameraProjection* cam = ICameraProjection::Of(camComponent);
    Vector2 pos = eventData.position;
    Canvas* root = canvas->rootCanvas();
    // A canvas without a usable camera is treated as an overlay, whatever its render mode, since
    // there is no camera ray to measure along.
    bool overlay = root->renderMode() == RenderMode::ScreenSpaceOverlay || !cam;

    struct Hit {
        Graphic* graphic;
        const CanvasGraphicEntry* entry;
    };
    // The hits keep pointers into this vector, so it must not grow or be reordered until the
    // results are written.
    std::vector<CanvasGraphicEntry> entries = CanvasGraphics::Collect(canvas, false);
    std::vector<Hit> hits;
    for (const CanvasGraphicEntry& e : entries) {
        Graphic* g = e.graphic;
        if (!g->raycastTarget() || g->canvasRenderer().cull) continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), pos, camComponent, g->raycastPadding))
            continue;
        if (cam) {
            // Tests the graphic's own position, not the point under the pointer, against the far
            // plane.
            Vector3 screen = cam->WorldToScreenPoint(g->transform()->position());
            if (screen.z > cam->farClipPlane()) continue;
        }
        if (g->Raycast(pos, camComponent)) hits.push_back({g, &e});
    }
    // A stable sort, so graphics of equal depth stay in the order they were collected.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.entry->depth > b.entry->depth; });

    Ray ray = RectTransformUtility::ScreenPointToRay(camComponent, pos);
    Vector3 cameraForward = cam ? camComponent->transform()->forward() : Vector3::forward;
    for (const Hit& h : hits) {
        Transform* t = h.graphic->transform();
        Vector3 graphicForward = t->forward();
        // Zero counts as reversed too, so a graphic seen exactly edge-on is dropped.
        if (ignoreReversedGraphics && Vector3::Dot(cameraForward, graphicForward) <= 0) continue;
        float distance = 0;
        if (!overlay) {
            float along = Vector3::Dot(graphicForward, ray.direction);
            // The ray runs parallel to the graphic's plane and never meets it; this also keeps the
            // division below from dividing by zero.
            if (along == 0) continue;
            // Distance along the ray to the plane. For a graphic 10 units ahead facing along z and
            // a ray direction of (0, 0.6, 0.8), it is 10 / 0.8 = 12.5. A negative value means the
            // plane lies behind the ray's origin.
            distance = Vector3::Dot(graphicForward, t->position() - ray.origin) / along;
            if (distance < 0) continue;
        }
        RaycastResult r;
        r.gameObject = Ref<SceneObject>(h.graphic->gameObject());
        r.module = module;
        // Without a raycaster component, the canvas address identifies the source of the hit
        // instead.
        r.moduleKey = module ? static_cast<const void*>(module) : static_cast<const void*>(canvas);
        r.eventCamera = Ref<Component>(camComponent);
        r.hasCameraDepth = cam != nullptr && !overlay;
        r.cameraDepth = cam ? cam->depth() : 0.0f;
        r.sortOrderPriority = overlay ? canvas->sortingOrder() : INT_MIN;
        r.renderOrderPriority = overlay ? root->renderOrder() : INT_MIN;
        r.distance = distance;
        // Counts on from results already in the list: with three there from earlier canvases, the
        // first hit here gets index 3.
        r.index = static_cast<float>(results.size());
        r.depth = h.entry->depth;
        r.sortingLayer = SortingLayer::GetLayerValueFromID(h.entry->sortingLayerID);
        r.sortingOrder = h.entry->sortingOrder;
        r.worldPosition = overlay ? Vector3(pos.x, pos.y, t->position().z) : ray.GetPoint(distance);
        // Points against the graphic's forward direction, so towards a viewer looking at its
        // front.
        r.worldNormal = -graphicForward;
        r.screenPosition = pos;
        results.push_back(r);
    }
}

} // namespace engine
