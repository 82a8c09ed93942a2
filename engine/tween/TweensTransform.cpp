// The Tweens shortcuts for transforms.
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/tween/BlendableMoveTween.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// The value tweens read and write through a handle, so a destroyed transform is never touched.
template <class T, class Get, class Set>
TweenPtr Make(Transform* target, Get get, Set set, T endValue, float duration, bool snapping = false) {
    Ref<Transform> ref(target);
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

TweenPtr MakeOffsets(Transform* target, bool scale, std::vector<Vector3> offsets, float duration, bool snapping) {
    Ref<Transform> ref(target);
    OffsetTween::Getter getter;
    OffsetTween::Setter setter;
    if (target) {
        if (scale) {
            getter = [ref] { return ref->localScale(); };
            setter = [ref](const Vector3& v) { ref->SetLocalScale(v); };
        } else {
            getter = [ref] { return ref->localPosition(); };
            setter = [ref](const Vector3& v) { ref->SetLocalPosition(v); };
        }
    }
    auto tween = std::make_shared<OffsetTween>(std::move(getter), std::move(setter), std::move(offsets), duration, snapping);
    Tweens::Track(tween);
    tween->SetTarget(target);
    return tween;
}

TweenPtr MakeRotationOffsets(Transform* target, std::vector<Vector3> offsets, float duration) {
    Ref<Transform> ref(target);
    OffsetTween::RotationGetter getter;
    OffsetTween::RotationSetter setter;
    if (target) {
        getter = [ref] { return ref->localRotation(); };
        setter = [ref](const Quaternion& q) { ref->SetLocalRotation(q); };
    }
    auto tween = std::make_shared<OffsetTween>(std::move(getter), std::move(setter), std::move(offsets), duration);
    Tweens::Track(tween);
    tween->SetTarget(target);
    return tween;
}

std::vector<Vector3> Shake(float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return OffsetTween::ShakeOffsets(TweenManager::Current().random(), duration, strength, vibrato, randomness, fadeOut);
}

TweenPtr Rotate(Transform* target, const Vector3& endEuler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::FastBeyond360) {
        // Interpolating the angles themselves lets a tween turn more than once.
        auto tween = Make<Vector3>(
            target,
            [local](Transform& t) { return local ? t.localEulerAngles() : t.eulerAngles(); },
            [local](Transform& t, const Vector3& e) { local ? t.SetLocalEulerAngles(e) : t.SetEulerAngles(e); },
            endEuler, duration);
        return tween;
    }
    return Make<Quaternion>(
        target, [local](Transform& t) { return local ? t.localRotation() : t.rotation(); },
        [local](Transform& t, const Quaternion& q) { local ? t.SetLocalRotation(q) : t.SetRotation(q); },
        Quaternion::Euler(endEuler), duration);
}

} // namespace

TweenPtr Tweens::DoMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return Make<Vector3>(
        target, [](Transform& t) { return t.position(); }, [](Transform& t, const Vector3& v) { t.SetPosition(v); },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](Transform& t) { return t.position().x; },
        [](Transform& t, float x) {
            Vector3 p = t.position();
            p.x = x;
            t.SetPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](Transform& t) { return t.position().y; },
        [](Transform& t, float y) {
            Vector3 p = t.position();
            p.y = y;
            t.SetPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](Transform& t) { return t.position().z; },
        [](Transform& t, float z) {
            Vector3 p = t.position();
            p.z = z;
            t.SetPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return Make<Vector3>(
        target, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }, endValue, duration, snapping);
}

TweenPtr Tweens::DoLocalMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](Transform& t) { return t.localPosition().x; },
        [](Transform& t, float x) {
            Vector3 p = t.localPosition();
            p.x = x;
            t.SetLocalPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoLocalMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](Transform& t) { return t.localPosition().y; },
        [](Transform& t, float y) {
            Vector3 p = t.localPosition();
            p.y = y;
            t.SetLocalPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoLocalMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return Make<float>(
        target, [](Transform& t) { return t.localPosition().z; },
        [](Transform& t, float z) {
            Vector3 p = t.localPosition();
            p.z = z;
            t.SetLocalPosition(p);
        },
        endValue, duration, snapping);
}

TweenPtr Tweens::DoBlendableMoveBy(Transform* target, const Vector3& by, float duration, bool snapping) {
    Ref<Transform> ref(target);
    BlendableMoveTween::Getter getter;
    BlendableMoveTween::Setter setter;
    if (target) {
        getter = [ref] { return ref->position(); };
        setter = [ref](const Vector3& v) { ref->SetPosition(v); };
    }
    auto tween = std::make_shared<BlendableMoveTween>(std::move(getter), std::move(setter), by, duration, snapping);
    Tweens::Track(tween);
    tween->SetTarget(target);
    return tween;
}

TweenPtr Tweens::DoScale(Transform* target, float endValue, float duration) {
    return DoScale(target, Vector3(endValue, endValue, endValue), duration);
}

TweenPtr Tweens::DoScale(Transform* target, const Vector3& endValue, float duration) {
    return Make<Vector3>(
        target, [](Transform& t) { return t.localScale(); }, [](Transform& t, const Vector3& v) { t.SetLocalScale(v); },
        endValue, duration);
}

TweenPtr Tweens::DoScaleX(Transform* target, float endValue, float duration) {
    return Make<float>(
        target, [](Transform& t) { return t.localScale().x; },
        [](Transform& t, float x) {
            Vector3 s = t.localScale();
            s.x = x;
            t.SetLocalScale(s);
        },
        endValue, duration);
}

TweenPtr Tweens::DoScaleY(Transform* target, float endValue, float duration) {
    return Make<float>(
        target, [](Transform& t) { return t.localScale().y; },
        [](Transform& t, float y) {
            Vector3 s = t.localScale();
            s.y = y;
            t.SetLocalScale(s);
        },
        endValue, duration);
}

TweenPtr Tweens::DoRotate(Transform* target, const Vector3& endEuler, float duration, RotateMode mode) {
    return Rotate(target, endEuler, duration, mode, false);
}

TweenPtr Tweens::DoLocalRotate(Transform* target, const Vector3& endEuler, float duration, RotateMode mode) {
    return Rotate(target, endEuler, duration, mode, true);
}

TweenPtr Tweens::DoShakePosition(Transform* target, float duration, float strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
    return DoShakePosition(target, duration, Vector3(strength, strength, strength), vibrato, randomness, snapping,
                           fadeOut);
}

TweenPtr Tweens::DoShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato,
                                 float randomness, bool snapping, bool fadeOut) {
    return MakeOffsets(target, false, Shake(duration, strength, vibrato, randomness, fadeOut), duration, snapping);
}

TweenPtr Tweens::DoShakeScale(Transform* target, float duration, float strength, int vibrato, float randomness,
                              bool fadeOut) {
    return DoShakeScale(target, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

TweenPtr Tweens::DoShakeScale(Transform* target, float duration, const Vector3& strength, int vibrato,
                              float randomness, bool fadeOut) {
    return MakeOffsets(target, true, Shake(duration, strength, vibrato, randomness, fadeOut), duration, false);
}

TweenPtr Tweens::DoShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return DoShakeRotation(target, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

TweenPtr Tweens::DoShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return MakeRotationOffsets(target, Shake(duration, strength, vibrato, randomness, fadeOut), duration);
}

TweenPtr Tweens::DoPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato,
                                 float elasticity, bool snapping) {
    return MakeOffsets(target, false, OffsetTween::PunchOffsets(duration, punch, vibrato, elasticity), duration,
                       snapping);
}

TweenPtr Tweens::DoPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakeOffsets(target, true, OffsetTween::PunchOffsets(duration, punch, vibrato, elasticity), duration, false);
}

TweenPtr Tweens::DoPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato,
                                 float elasticity) {
    return MakeRotationOffsets(target, OffsetTween::PunchOffsets(duration, punch, vibrato, elasticity), duration);
}

} // namespace engine
