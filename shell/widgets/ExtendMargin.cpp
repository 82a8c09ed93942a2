/*
 * Shrinks a built mesh inside its rect, or sizes the rect to a picture plus its margin; both are
 * stateless.
 */
#include "shell/widgets/ExtendMargin.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

void ExtendMargin::Apply(engine::VertexHelper& vh, const engine::Rect& rect, const engine::Vector2& extend) {
    // A margin equal to the rect passes and gives scale 0, which collapses the picture on that
    // axis.
    if (rect.width < extend.x || rect.height < extend.y) return;
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    // A width of 100 with a margin of 20 gives 0.8, so a vertex at x = 50 moves to 40.
    const float sx = (rect.width - extend.x) / rect.width;
    const float sy = (rect.height - extend.y) / rect.height;
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        v.position.x *= sx;
        v.position.y *= sy;
        vh.SetUIVertex(v, i);
    }
}

void ExtendMargin::SetNativeSize(engine::Graphic& graphic, const engine::Vector2& picture,
                                 const engine::Vector2& extend) {
    engine::RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    // With both anchors at one point the size delta is the whole size, independent of the
    // parent's.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(engine::Vector2(picture.x + extend.x, picture.y + extend.y));
    graphic.SetAllDirty();
}
