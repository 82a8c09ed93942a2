#pragma once
// The tween facade: shortcuts that animate transforms, rect transforms, graphics and canvas groups, the
// generic To, sequences, and control of the running tweens by target or id.
//
// Each shortcut makes a tween of the current runtime, targeted at the object it animates, playing at once
// with the default ease (OutQuad) and auto-kill; it reads its start value when it starts, after its delay.
//
//   Tweens::DoScale(button->transform(), 1.0f, 0.1f)->SetEase(Ease::OutBack)->SetDelay(0.1f)
//       ->OnComplete([] { ... });
//   Tweens::Kill(button->transform());
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/lua/BindFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/OffsetTween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {

class Object;
class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;

class Tweens {
public:
    static void Bind(engine::lua::ClassBuilder<Tweens>& c);
    // The shortcuts as methods of the objects they animate: `transform:DoMove(v, 1)`, `image:DoFade(0, 0.5)`.
    static void BindTransformShortcuts(engine::lua::ClassBuilder<Transform>& c);
    static void BindRectTransformShortcuts(engine::lua::ClassBuilder<RectTransform>& c);
    static void BindGraphicShortcuts(engine::lua::ClassBuilder<Graphic>& c);
    static void BindCanvasGroupShortcuts(engine::lua::ClassBuilder<CanvasGroup>& c);

    // ---- generic ----
    // Tweens any float, Vector2, Vector3, Color or Quaternion through a getter and a setter.
    template <class T, class Getter, class Setter>
    static TweenPtr To(Getter getter, Setter setter, T endValue, float duration) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                          std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>,
                      "Tweens::To animates float, Vector2, Vector3, Color or Quaternion values");
        auto tween = std::make_shared<ValueTween<T>>(typename ValueTween<T>::Getter(std::move(getter)),
                                                     typename ValueTween<T>::Setter(std::move(setter)), endValue,
                                                     duration);
        return Track(tween);
    }
    // A sequence of the current runtime, empty, playing (it starts once the frame loop reaches it).
    static std::shared_ptr<Sequence> NewSequence();
    // Hands a tween made by hand to the frame loop, with the default ease and auto-kill.
    static TweenPtr Track(const TweenPtr& tween);

    // ---- transforms ----
    static TweenPtr DoMove(Transform* target, const Vector3& endValue, float duration, bool snapping = false);
    static TweenPtr DoMoveX(Transform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoMoveY(Transform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoMoveZ(Transform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoLocalMove(Transform* target, const Vector3& endValue, float duration, bool snapping = false);
    static TweenPtr DoLocalMoveX(Transform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoLocalMoveY(Transform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoLocalMoveZ(Transform* target, float endValue, float duration, bool snapping = false);
    // Moves the world position by `by`, adding only its own change each frame, so that it blends with other moves
    // of the same object.
    static TweenPtr DoBlendableMoveBy(Transform* target, const Vector3& by, float duration, bool snapping = false);
    // Local scale; the float form scales all three axes alike.
    static TweenPtr DoScale(Transform* target, float endValue, float duration);
    static TweenPtr DoScale(Transform* target, const Vector3& endValue, float duration);
    static TweenPtr DoScaleX(Transform* target, float endValue, float duration);
    static TweenPtr DoScaleY(Transform* target, float endValue, float duration);
    // World and local rotation to Euler angles in degrees.
    static TweenPtr DoRotate(Transform* target, const Vector3& endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    static TweenPtr DoLocalRotate(Transform* target, const Vector3& endEuler, float duration,
                                  RotateMode mode = RotateMode::Fast);

    // Shakes around the start value and back: the local position, the local scale, the local rotation
    // (strength in degrees). Offsets come from the manager's seeded generator.
    static TweenPtr DoShakePosition(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static TweenPtr DoShakePosition(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static TweenPtr DoShakeScale(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static TweenPtr DoShakeScale(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static TweenPtr DoShakeRotation(Transform* target, float duration, float strength = 90.0f, int vibrato = 10,
                                    float randomness = 90.0f, bool fadeOut = true);
    static TweenPtr DoShakeRotation(Transform* target, float duration, const Vector3& strength, int vibrato = 10,
                                    float randomness = 90.0f, bool fadeOut = true);
    // Punches towards punch and springs back to the start: local position, local scale, local rotation.
    static TweenPtr DoPunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                                    float elasticity = 1.0f, bool snapping = false);
    static TweenPtr DoPunchScale(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                                 float elasticity = 1.0f);
    static TweenPtr DoPunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                                    float elasticity = 1.0f);

    // ---- UI ----
    static TweenPtr DoAnchorPos(RectTransform* target, const Vector2& endValue, float duration, bool snapping = false);
    static TweenPtr DoAnchorPosX(RectTransform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoAnchorPosY(RectTransform* target, float endValue, float duration, bool snapping = false);
    static TweenPtr DoSizeDelta(RectTransform* target, const Vector2& endValue, float duration, bool snapping = false);
    // The graphic's colour alpha, or the group's alpha.
    static TweenPtr DoFade(Graphic* target, float endValue, float duration);
    static TweenPtr DoFade(CanvasGroup* target, float endValue, float duration);
    static TweenPtr DoColor(Graphic* target, const Color& endValue, float duration);

    // ---- control; each answers how many tweens it reached ----
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const TweenId& id, bool complete = false);
    // The int and text forms spare callers the overload trap of a literal 0 reading as a null target.
    static int Kill(int id, bool complete = false) { return Kill(TweenId(id), complete); }
    static int Kill(const char* id, bool complete = false) { return Kill(TweenId(id), complete); }
    static int KillAll(bool complete = false);
    static int Complete(const Object* target);
    static int Complete(const TweenId& id);
    static int Complete(int id) { return Complete(TweenId(id)); }
    static int Pause(const Object* target);
    static int Pause(const TweenId& id);
    static int Pause(int id) { return Pause(TweenId(id)); }
    static int Play(const Object* target);
    static int Play(const TweenId& id);
    static int Play(int id) { return Play(TweenId(id)); }
    static int Restart(const Object* target);
    static int Restart(const TweenId& id);
    static int Restart(int id) { return Restart(TweenId(id)); }
    // True while the target (or id) has a tween that is alive and not yet complete.
    static bool IsTweening(const Object* target);
    static bool IsTweening(const TweenId& id);
    static bool IsTweening(int id) { return IsTweening(TweenId(id)); }
    static int TotalActiveTweens();
    static int TotalPlayingTweens();

    // Settings of the current runtime's tweens.
    static void SetDefaultEase(Ease ease);
    static void SetRandomSeed(std::uint32_t seed);
};

} // namespace engine
