// The Tweens shortcuts for rect transforms, graphics and canvas groups.
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
using tweens::MakeComponentTween;
using tweens::MakeValueTween;

// The end is measured from the rect's anchors, so the same value puts the rect elsewhere when the
// anchors differ.
TweenPtr Tweens::DoAnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    return MakeValueTween<Vector2>(target, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition,
                                   endValue, duration, snapping);
}

TweenPtr Tweens::DoAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition,
                              &Vector2::x, endValue, duration, snapping);
}

TweenPtr Tweens::DoAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition,
                              &Vector2::y, endValue, duration, snapping);
}

// sizeDelta is the size beyond the span of the anchors. It equals the rect's real size only when
// the anchors coincide; on a stretched rect, zero means as large as the anchored area.
TweenPtr Tweens::DoSizeDelta(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    return MakeValueTween<Vector2>(target, &RectTransform::sizeDelta, &RectTransform::SetSizeDelta, endValue, duration,
                                   snapping);
}

// Alpha is one channel of the graphic's colour, so this goes through SetColor, the same setter
// that DoColor uses.
TweenPtr Tweens::DoFade(Graphic* target, float endValue, float duration) {
    return MakeComponentTween(target, &Graphic::color, &Graphic::SetColor, &Color::a, endValue, duration);
}

// A canvas group's alpha is a plain float, so no component has to be picked out.
TweenPtr Tweens::DoFade(CanvasGroup* target, float endValue, float duration) {
    return MakeValueTween<float>(target, &CanvasGroup::alpha, &CanvasGroup::SetAlpha, endValue, duration);
}

// endValue includes alpha: a colour meant to change only the hue must carry the alpha the graphic
// should end with.
TweenPtr Tweens::DoColor(Graphic* target, const Color& endValue, float duration) {
    return MakeValueTween<Color>(target, &Graphic::color, &Graphic::SetColor, endValue, duration);
}

} // namespace engine
