#pragma once
// How the Tweens shortcuts reach the object they animate: the getter and setter go through a handle, so a
// destroyed target is never touched, and a null target leaves both empty.
#include <functional>
#include <memory>
#include <utility>

#include "engine/scene/Ref.h"
#include "engine/tween/Tweens.h"

namespace engine::tweens {

// A tween of kind TweenT built from `get(target)` and `set(target, value)` (callables or member pointers) and the
// rest of TweenT's constructor arguments, handed to the frame loop and targeted at target.
template <class TweenT, class Getter, class Setter, class Target, class Get, class Set, class... Args>
TweenPtr MakeTargetTween(Target* target, Get get, Set set, Args&&... args) {
    Ref<Target> ref(target);
    Getter getter;
    Setter setter;
    if (target) {
        getter = [ref, get] { return std::invoke(get, *ref); };
        setter = [ref, set](const auto& v) { std::invoke(set, *ref, v); };
    }
    auto tween = std::make_shared<TweenT>(std::move(getter), std::move(setter), std::forward<Args>(args)...);
    Tweens::Track(tween);
    tween->SetTarget(target);
    return tween;
}

template <class T, class Target, class Get, class Set>
TweenPtr MakeValueTween(Target* target, Get get, Set set, T endValue, float duration, bool snapping = false) {
    return MakeTargetTween<ValueTween<T>, typename ValueTween<T>::Getter, typename ValueTween<T>::Setter>(
        target, get, set, endValue, duration, snapping);
}

// A float tween of one component of a vector or colour that the target reads with get and writes with set;
// the other components keep whatever they hold at each step.
template <class Target, class Vec, class Get, class Set>
TweenPtr MakeComponentTween(Target* target, Get get, Set set, float Vec::*component, float endValue, float duration,
                            bool snapping = false) {
    return MakeValueTween<float>(
        target, [get, component](Target& t) { return std::invoke(get, t).*component; },
        [get, set, component](Target& t, float value) {
            Vec v = std::invoke(get, t);
            v.*component = value;
            std::invoke(set, t, v);
        },
        endValue, duration, snapping);
}

} // namespace engine::tweens
