#pragma once
// Conversions between screen points and rect transforms. A camera of none means a screen-space overlay,
// whose world units are screen pixels.
#include "engine/lua/BindFwd.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class Component;
class RectTransform;
class Canvas;

class RectTransformUtility {
public:
    static void Bind(engine::lua::ClassBuilder<RectTransformUtility>& c);
    // The ray through a screen point: the camera's, or straight into the screen for an overlay.
    static Ray ScreenPointToRay(const Component* camera, const Vector2& screenPoint);
    static Vector2 WorldToScreenPoint(const Component* camera, const Vector3& worldPoint);

    // False when the ray through the point misses the rect's plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Component* camera, Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Component* camera, Vector2& localPoint);
    // padding (left, bottom, right, top) shrinks the rect; negative values grow it.
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Component* camera = nullptr, const Vector4& padding = Vector4());

    // The point or rect snapped to whole screen pixels, for a screen-space canvas that asks for it.
    static Vector2 PixelAdjustPoint(const Vector2& point, const RectTransform* element, const Canvas* canvas);
    static Rect PixelAdjustRect(const RectTransform* rect, const Canvas* canvas);

    // Mirrors the pivot and anchors (and, when keepPositioning is false, the position) on one axis.
    static void FlipLayoutOnAxis(RectTransform* rect, int axis, bool keepPositioning, bool recursive);
};

} // namespace engine
