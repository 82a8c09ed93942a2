// The Tweens shortcuts for rect transforms, graphics and canvas groups.
#include "engine/scene/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A value tween that reads and writes its target through a handle, targeted at it.
template <class T, class Target, class Get, class Set>
TweenPtr Make(Target* target, Get get, Set set, T endValue, float duration, bool snapping = false) {
    Ref<Target> ref(target);
    typename ValueTween<T>::Getter getter;
    typename ValueTween<T>::Setter setter;
    if (target) {
        getter = [ref, get] { return get(*ref); };
        setter = [ref, set](const T& v) { set(*ref, v); };
    }
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration, snapping);
    Tweens::Track(tween);
    tween->SetTarget(target);
    return tween;
}

} // namespace

TweenPtr Tweens::DoAnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    return Make<Vector2>(
        target, [](RectTransform& t) { return t.anchoredPosition(); },
        [](RectTransform& t, const Vector2& v) { t.SetAnchoredPosition(v); }, endValue, duration, snapping);
}

TweenPtr Tweens::DoAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](RectTransform& t) { return t.anchoredPosition().x; },
        [](RectTransform& t, float x) {
            Vector2 p = t.anchoredPosition();
            p.x = x;
            t.SetAnchoredPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](RectTransform& t) { return t.anchoredPosition().y; },
        [](RectTransform& t, float y) {
            Vector2 p = t.anchoredPosition();
            p.y = y;
            t.SetAnchoredPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoSizeDelta(RectTransform* target, const Vector2& endValue, float duration, bool snapping) {
    return Make<Vector2>(
        target, [](RectTransform& t) { return t.sizeDelta(); },
        [](RectTransform& t, const Vector2& v) { t.SetSizeDelta(v); }, endValue, duration, snapping);
}

TweenPtr Tweens::DoFade(Graphic* target, float endValue, float duration) {
    return Make<float>(
        target, [](Graphic& g) { return g.color().a; },
        [](Graphic& g, float a) {
            Color c = g.color();
            c.a = a;
            g.SetColor(c);
        },
        endValue, duration);
}

TweenPtr Tweens::DoFade(CanvasGroup* target, float endValue, float duration) {
    return Make<float>(
        target, [](CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float a) { g.SetAlpha(a); }, endValue,
        duration);
}

TweenPtr Tweens::DoColor(Graphic* target, const Color& endValue, float duration) {
    return Make<Color>(
        target, [](Graphic& g) { return g.color(); }, [](Graphic& g, const Color& c) { g.SetColor(c); }, endValue,
        duration);
}

} // namespace engine
