#include "engine/ui/RectMask2D.h"

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGraphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Rect RectMask2D::canvasRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return Rect();
    const Canvas* root = nullptr;
    for (SceneObject* o = gameObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c->rootCanvas();
    Rect r = CanvasGraphics::RectInCanvas(root, rt);
    return Rect::MinMaxRect(r.xMin() + padding.x, r.yMin() + padding.y, r.xMax() - padding.z, r.yMax() - padding.w);
}

bool RectMask2D::IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const {
    if (!isActiveAndEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera, padding);
}

void RectMask2D::Bind(lua::ClassBuilder<RectMask2D>& c) {
    c.Base<UIBehaviour>();
    c.Field("padding", &RectMask2D::padding);
    c.Property("canvasRect", &RectMask2D::canvasRect);
}

} // namespace engine
