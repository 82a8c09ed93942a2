// The Tweens shortcuts for transforms.
#include "engine/scene/Transform.h"
#include "engine/tween/BlendableMoveTween.h"
#include "engine/tween/TargetTween.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

using tweens::MakeComponentTween;
using tweens::MakeTargetTween;
using tweens::MakeValueTween;

// Builds the tween behind the position and scale shakes and punches. The flag picks which local
// property is driven; everything else is shared. The finished offset list is taken by value and
// moved into the tween, so the caller keeps no part of it.
TweenPtr MakeOffsets(Transform* target, bool scale, std::vector<Vector3> offsets, float duration, bool snapping) {
    // The conditional compiles only because both getters have one member pointer type, and so do
    // both setters. A property of another type, such as a rotation, needs a function of its own.
    auto get = scale ? &Transform::localScale : &Transform::localPosition;
    auto set = scale ? &Transform::SetLocalScale : &Transform::SetLocalPosition;
    return MakeTargetTween<OffsetTween, OffsetTween::Getter, OffsetTween::Setter>(target, get, set, std::move(offsets),
                                                                                  duration, snapping);
}

// Stands apart from MakeOffsets because the property is a quaternion while the offsets are still
// Vector3, which calls for OffsetTween's rotation getter and setter types. It takes no snapping
// flag.
TweenPtr MakeRotationOffsets(Transform* target, std::vector<Vector3> offsets, float duration) {
    return MakeTargetTween<OffsetTween, OffsetTween::RotationGetter, OffsetTween::RotationSetter>(
        target, &Transform::localRotation, &Transform::SetLocalRotation, std::move(offsets), duration);
}

// The offsets are drawn from the current manager's random source when the shortcut is called, so
// the list is complete before the tween exists.
std::vector<Vector3> Shake(float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return OffsetTween::ShakeOffsets(TweenManager::Current().random(), duration, strength, vibrato, randomness, fadeOut);
}

// Serves both rotate shortcuts. FastBeyond360 tweens the three angles as a Vector3; every other
// mode tweens a Quaternion. From zero to (0, 720, 0), the first passes 360 degrees halfway and
// makes two full turns, while the second sees an end equal to no rotation and shows no turn.
TweenPtr Rotate(Transform* target, const Vector3& endEuler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::FastBeyond360) {
        // Interpolating the angles themselves lets a tween turn more than once.
        auto tween = MakeValueTween<Vector3>(
            target, [local](Transform& t) { return local ? t.localEulerAngles() : t.eulerAngles(); },
            [local](Transform& t, const Vector3& e) { local ? t.SetLocalEulerAngles(e) : t.SetEulerAngles(e); },
            endEuler, duration);
        return tween;
    }
    // Whole turns are lost in Quaternion::Euler: an end of 450 degrees about y is the same
    // orientation as 90. The lambdas capture local by value because they run after this function
    // has returned.
    return MakeValueTween<Quaternion>(
        target, [local](Transform& t) { return local ? t.localRotation() : t.rotation(); },
        [local](Transform& t, const Quaternion& q) { local ? t.SetLocalRotation(q) : t.SetRotation(q); },
        Quaternion::Euler(endEuler), duration);
}

} // namespace

// The goal is a world position, so the parent's placement does not shift it, unlike in
// DoLocalMove.
TweenPtr Tweens::DoMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return MakeValueTween<Vector3>(target, &Transform::position, &Transform::SetPosition, endValue, duration, snapping);
}

// The accessors handle the whole vector, so the member pointer is what tells MakeComponentTween
// which float to drive toward endValue. The y and z variants differ from this one only in that
// pointer.
TweenPtr Tweens::DoMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &Transform::position, &Transform::SetPosition, &Vector3::x, endValue, duration,
                              snapping);
}

TweenPtr Tweens::DoMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &Transform::position, &Transform::SetPosition, &Vector3::y, endValue, duration,
                              snapping);
}

TweenPtr Tweens::DoMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &Transform::position, &Transform::SetPosition, &Vector3::z, endValue, duration,
                              snapping);
}

// The goal is relative to the parent: the same endValue gives different world positions under
// different parents.
TweenPtr Tweens::DoLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping) {
    return MakeValueTween<Vector3>(target, &Transform::localPosition, &Transform::SetLocalPosition, endValue, duration,
                                   snapping);
}

// This x runs along the parent's axis, not along the axis of the object itself, so turning the
// object does not change the direction of travel.
TweenPtr Tweens::DoLocalMoveX(Transform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &Transform::localPosition, &Transform::SetLocalPosition, &Vector3::x, endValue,
                              duration, snapping);
}

TweenPtr Tweens::DoLocalMoveY(Transform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &Transform::localPosition, &Transform::SetLocalPosition, &Vector3::y, endValue,
                              duration, snapping);
}

TweenPtr Tweens::DoLocalMoveZ(Transform* target, float endValue, float duration, bool snapping) {
    return MakeComponentTween(target, &Transform::localPosition, &Transform::SetLocalPosition, &Vector3::z, endValue,
                              duration, snapping);
}

// Takes an amount to move by rather than a destination, and hands it to BlendableMoveTween instead
// of the plain value tween. The movement is in world space.
TweenPtr Tweens::DoBlendableMoveBy(Transform* target, const Vector3& by, float duration, bool snapping) {
    return MakeTargetTween<BlendableMoveTween, BlendableMoveTween::Getter, BlendableMoveTween::Setter>(
        target, &Transform::position, &Transform::SetPosition, by, duration, snapping);
}

// The number becomes the end for each axis and is not a factor on the current scale. With 2, an
// object scaled (1, 3, 1) heads for (2, 2, 2) and loses its proportions.
TweenPtr Tweens::DoScale(Transform* target, float endValue, float duration) {
    return DoScale(target, Vector3(endValue, endValue, endValue), duration);
}

// No snapping is offered for scales, since rounding would make the object jump between whole
// sizes.
TweenPtr Tweens::DoScale(Transform* target, const Vector3& endValue, float duration) {
    return MakeValueTween<Vector3>(target, &Transform::localScale, &Transform::SetLocalScale, endValue, duration);
}

TweenPtr Tweens::DoScaleX(Transform* target, float endValue, float duration) {
    return MakeComponentTween(target, &Transform::localScale, &Transform::SetLocalScale, &Vector3::x, endValue,
                              duration);
}

TweenPtr Tweens::DoScaleY(Transform* target, float endValue, float duration) {
    return MakeComponentTween(target, &Transform::localScale, &Transform::SetLocalScale, &Vector3::y, endValue,
                              duration);
}

// The last argument selects world angles; DoLocalRotate passes true to turn relative to the
// parent.
TweenPtr Tweens::DoRotate(Transform* target, const Vector3& endEuler, float duration, RotateMode mode) {
    return Rotate(target, endEuler, duration, mode, false);
}

TweenPtr Tweens::DoLocalRotate(Transform* target, const Vector3& endEuler, float duration, RotateMode mode) {
    return Rotate(target, endEuler, duration, mode, true);
}

// Spreads one strength equally over the three axes, then leaves the work to the vector overload.
TweenPtr Tweens::DoShakePosition(Transform* target, float duration, float strength, int vibrato, float randomness,
                                 bool snapping, bool fadeOut) {
    return DoShakePosition(target, duration, Vector3(strength, strength, strength), vibrato, randomness, snapping,
                           fadeOut);
}

// Shakes localPosition, not the world position, so the object still follows a moving parent. The
// same duration goes to the offset list and to the tween; keep the two equal when changing either.
TweenPtr Tweens::DoShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato,
                                 float randomness, bool snapping, bool fadeOut) {
    return MakeOffsets(target, false, Shake(duration, strength, vibrato, randomness, fadeOut), duration, snapping);
}

TweenPtr Tweens::DoShakeScale(Transform* target, float duration, float strength, int vibrato, float randomness,
                              bool fadeOut) {
    return DoShakeScale(target, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// Passes true to drive the scale, and turns snapping off because scale offsets are usually
// fractions.
TweenPtr Tweens::DoShakeScale(Transform* target, float duration, const Vector3& strength, int vibrato,
                              float randomness, bool fadeOut) {
    return MakeOffsets(target, true, Shake(duration, strength, vibrato, randomness, fadeOut), duration, false);
}

TweenPtr Tweens::DoShakeRotation(Transform* target, float duration, float strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return DoShakeRotation(target, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// Uses the same offset generator as the other shakes, but applies the list to the local rotation.
TweenPtr Tweens::DoShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return MakeRotationOffsets(target, Shake(duration, strength, vibrato, randomness, fadeOut), duration);
}

// Unlike a shake, a punch passes no random source: its offsets are computed from the punch vector,
// duration, vibrato and elasticity. Like DoShakePosition, it moves the object in its parent's
// space.
TweenPtr Tweens::DoPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato,
                                 float elasticity, bool snapping) {
    return MakeOffsets(target, false, OffsetTween::PunchOffsets(duration, punch, vibrato, elasticity), duration,
                       snapping);
}

TweenPtr Tweens::DoPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakeOffsets(target, true, OffsetTween::PunchOffsets(duration, punch, vibrato, elasticity), duration, false);
}

// The punch vector is read as a rotation offset here, since the list goes to MakeRotationOffsets.
TweenPtr Tweens::DoPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato,
                                 float elasticity) {
    return MakeRotationOffsets(target, OffsetTween::PunchOffsets(duration, punch, vibrato, elasticity), duration);
}

} // namespace engine
