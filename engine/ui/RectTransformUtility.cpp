#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Plane.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Overlay rays start this far in front of the canvas plane.
constexpr float OVERLAY_RAY_START = 100.0f;
} // namespace

Ray RectTransformUtility::ScreenPointToRay(const Component* camera, const Vector2& screenPoint) {
    if (const ICameraProjection* cam = ICameraProjection::Of(camera)) return cam->ScreenPointToRay(screenPoint);
    return Ray(Vector3(screenPoint.x, screenPoint.y, -OVERLAY_RAY_START), Vector3::forward);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Component* camera, const Vector3& worldPoint) {
    if (const ICameraProjection* cam = ICameraProjection::Of(camera)) {
        Vector3 s = cam->WorldToScreenPoint(worldPoint);
        return Vector2(s.x, s.y);
    }
    return Vector2(worldPoint.x, worldPoint.y);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Component* camera, Vector3& worldPoint) {
    worldPoint = Vector3();
    if (!rect) return false;
    Ray ray = ScreenPointToRay(camera, screenPoint);
    Plane plane(rect->rotation() * Vector3::back, rect->position());
    float along = Vector3::Dot(ray.direction, plane.normal);
    if (std::fabs(along) < 1e-8f) return false;
    float enter = (-Vector3::Dot(ray.origin, plane.normal) - plane.distance) / along;
    if (enter < 0) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                              const Component* camera, Vector2& localPoint) {
    localPoint = Vector2();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Component* camera, const Vector4& padding) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    Rect r = rect->rect();
    r = Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
    // Edges count as inside, so that touching rects leave no gap.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::PixelAdjustPoint(const Vector2& point, const RectTransform* element, const Canvas* canvas) {
    if (!element || !canvas || canvas->renderMode() == RenderMode::WorldSpace || canvas->scaleFactor() == 0 ||
        !canvas->pixelPerfect)
        return point;
    const Component* cam = canvas->renderMode() == RenderMode::ScreenSpaceCamera ? canvas->worldCamera.Get() : nullptr;
    Vector3 world = element->TransformPoint(Vector3(point));
    Vector2 screen = WorldToScreenPoint(cam, world);
    screen = Vector2(std::round(screen.x), std::round(screen.y));
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(element, screen, cam, local)) return point;
    return local;
}

Rect RectTransformUtility::PixelAdjustRect(const RectTransform* rect, const Canvas* canvas) {
    if (!rect) return Rect();
    Rect r = rect->rect();
    if (!canvas || canvas->renderMode() == RenderMode::WorldSpace || canvas->scaleFactor() == 0 || !canvas->pixelPerfect)
        return r;
    Vector2 min = PixelAdjustPoint(r.min(), rect, canvas);
    Vector2 max = PixelAdjustPoint(r.max(), rect, canvas);
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int axis, bool keepPositioning, bool recursive) {
    if (!rect || axis < 0 || axis > 1) return;
    if (recursive)
        for (SceneObject* child : rect->gameObject()->children())
            FlipLayoutOnAxis(dynamic_cast<RectTransform*>(child->transform()), axis, false, true);
    Vector2 pivot = rect->pivot();
    pivot[axis] = 1.0f - pivot[axis];
    rect->SetPivot(pivot);
    if (keepPositioning) return;
    Vector2 pos = rect->anchoredPosition();
    pos[axis] = -pos[axis];
    rect->SetAnchoredPosition(pos);
    Vector2 amin = rect->anchorMin(), amax = rect->anchorMax();
    float t = amin[axis];
    amin[axis] = 1.0f - amax[axis];
    amax[axis] = 1.0f - t;
    rect->SetAnchorMin(amin);
    rect->SetAnchorMax(amax);
}

void RectTransformUtility::Bind(lua::ClassBuilder<RectTransformUtility>& c) {
    c.Static("ScreenPointToRay", &RectTransformUtility::ScreenPointToRay);
    c.Static("WorldToScreenPoint", &RectTransformUtility::WorldToScreenPoint);
    // The converted point comes back after the flag: `local ok, p = ...(rect, screenPoint, camera)`.
    c.Static("ScreenPointToWorldPointInRectangle", &RectTransformUtility::ScreenPointToWorldPointInRectangle);
    c.Static("ScreenPointToLocalPointInRectangle", &RectTransformUtility::ScreenPointToLocalPointInRectangle);
    c.Static("RectangleContainsScreenPoint",
             [](const RectTransform* rect, const Vector2& point, const Component* camera) {
                 return RectTransformUtility::RectangleContainsScreenPoint(rect, point, camera);
             });
    c.Static("RectangleContainsScreenPoint", &RectTransformUtility::RectangleContainsScreenPoint);
    c.Static("PixelAdjustPoint", &RectTransformUtility::PixelAdjustPoint);
    c.Static("PixelAdjustRect", &RectTransformUtility::PixelAdjustRect);
    c.Static("FlipLayoutOnAxis", &RectTransformUtility::FlipLayoutOnAxis);
}

} // namespace engine
