// The tween facade as scripts see it: the Tweens table of shortcuts, kills and settings, and the same
// shortcuts as methods of the objects they animate.
#include <functional>
#include <optional>
#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

using OptBool = std::optional<bool>;
using OptInt = std::optional<int>;
using OptFloat = std::optional<float>;

// Each shortcut once: registered both as `Tweens.Name(target, ...)` and as `target:Name(...)`.
template <class F>
void Shortcut(auto* statics, auto* methods, const char* name, F f) {
    // Callers pass null for the side they do not want. The check happens at run time, so both
    // calls must still compile, which is why callers cast their nulls to a concrete builder type.
    if (statics) statics->Static(name, f);
    if (methods) methods->Method(name, f);
}

// A shortcut whose last argument, snapping, scripts may leave out.
template <class Target, class Value> auto WithOptionalSnap(TweenPtr (*shortcut)(Target*, Value, float, bool)) {
    // Target and Value are deduced from the function pointer: Value is float for DoMoveX and const
    // Vector3& for DoMove. This works only for names with a single overload, since otherwise the
    // address is ambiguous. The pointer loses the C++ default for snapping, so false is repeated
    // here.
    return [shortcut](Target* t, Value v, float d, OptBool snap) { return shortcut(t, v, d, snap.value_or(false)); };
}

// Either builder may be null. The defaults in these lambdas repeat those declared in Tweens.h,
// because a registered callable carries none; a default changed there must be changed here too, or
// C++ and scripts will behave differently.
template <class TweensBuilder, class TransformBuilder>
void TransformShortcuts(TweensBuilder* s, TransformBuilder* m) {
    Shortcut(s, m, "DoMove", WithOptionalSnap(&Tweens::DoMove));
    Shortcut(s, m, "DoBlendableMoveBy", WithOptionalSnap(&Tweens::DoBlendableMoveBy));
    Shortcut(s, m, "DoMoveX", WithOptionalSnap(&Tweens::DoMoveX));
    Shortcut(s, m, "DoMoveY", WithOptionalSnap(&Tweens::DoMoveY));
    Shortcut(s, m, "DoMoveZ", WithOptionalSnap(&Tweens::DoMoveZ));
    Shortcut(s, m, "DoLocalMove", WithOptionalSnap(&Tweens::DoLocalMove));
    Shortcut(s, m, "DoLocalMoveX", WithOptionalSnap(&Tweens::DoLocalMoveX));
    Shortcut(s, m, "DoLocalMoveY", WithOptionalSnap(&Tweens::DoLocalMoveY));
    Shortcut(s, m, "DoLocalMoveZ", WithOptionalSnap(&Tweens::DoLocalMoveZ));
    // DoScale is overloaded in C++, so its address alone would be ambiguous. The lambda's
    // parameter types choose the form: one number for all axes here, a vector in the next
    // registration.
    Shortcut(s, m, "DoScale", [](Transform* t, float v, float d) { return Tweens::DoScale(t, v, d); });
    Shortcut(s, m, "DoScale", [](Transform* t, const Vector3& v, float d) { return Tweens::DoScale(t, v, d); });
    Shortcut(s, m, "DoScaleX", [](Transform* t, float v, float d) { return Tweens::DoScaleX(t, v, d); });
    Shortcut(s, m, "DoScaleY", [](Transform* t, float v, float d) { return Tweens::DoScaleY(t, v, d); });
    // With the mode left out, Fast applies, so an end angle of 720 makes full turns only when the
    // script passes FastBeyond360.
    Shortcut(s, m, "DoRotate", [](Transform* t, const Vector3& v, float d, std::optional<RotateMode> mode) {
        return Tweens::DoRotate(t, v, d, mode.value_or(RotateMode::Fast));
    });
    Shortcut(s, m, "DoLocalRotate", [](Transform* t, const Vector3& v, float d, std::optional<RotateMode> mode) {
        return Tweens::DoLocalRotate(t, v, d, mode.value_or(RotateMode::Fast));
    });
    // Only the target and duration are required. DoShakePosition(t, 0.5) runs with strength 1,
    // vibrato 10, randomness 90, no snapping and fading out.
    Shortcut(s, m, "DoShakePosition",
             [](Transform* t, float d, OptFloat strength, OptInt vibrato, OptFloat randomness, OptBool snap,
                OptBool fadeOut) {
                 return Tweens::DoShakePosition(t, d, strength.value_or(1.0f), vibrato.value_or(10),
                                                randomness.value_or(90.0f), snap.value_or(false),
                                                fadeOut.value_or(true));
             });
    // Strength is not optional in the vector form, so a call that leaves it out fits only the
    // number form above.
    Shortcut(s, m, "DoShakePosition",
             [](Transform* t, float d, const Vector3& strength, OptInt vibrato, OptFloat randomness, OptBool snap,
                OptBool fadeOut) {
                 return Tweens::DoShakePosition(t, d, strength, vibrato.value_or(10), randomness.value_or(90.0f),
                                                snap.value_or(false), fadeOut.value_or(true));
             });
    // There is no snapping for scale, so the flag after randomness is fadeOut here, while in
    // DoShakePosition the flag in that place is snapping.
    Shortcut(s, m, "DoShakeScale",
             [](Transform* t, float d, OptFloat strength, OptInt vibrato, OptFloat randomness, OptBool fadeOut) {
                 return Tweens::DoShakeScale(t, d, strength.value_or(1.0f), vibrato.value_or(10),
                                             randomness.value_or(90.0f), fadeOut.value_or(true));
             });
    Shortcut(s, m, "DoShakeScale",
             [](Transform* t, float d, const Vector3& strength, OptInt vibrato, OptFloat randomness, OptBool fadeOut) {
                 return Tweens::DoShakeScale(t, d, strength, vibrato.value_or(10), randomness.value_or(90.0f),
                                             fadeOut.value_or(true));
             });
    // Strength is in degrees here, hence a default of 90 where position and scale use 1.
    Shortcut(s, m, "DoShakeRotation",
             [](Transform* t, float d, OptFloat strength, OptInt vibrato, OptFloat randomness, OptBool fadeOut) {
                 return Tweens::DoShakeRotation(t, d, strength.value_or(90.0f), vibrato.value_or(10),
                                                randomness.value_or(90.0f), fadeOut.value_or(true));
             });
    Shortcut(s, m, "DoShakeRotation",
             [](Transform* t, float d, const Vector3& strength, OptInt vibrato, OptFloat randomness, OptBool fadeOut) {
                 return Tweens::DoShakeRotation(t, d, strength, vibrato.value_or(10), randomness.value_or(90.0f),
                                                fadeOut.value_or(true));
             });
    // The punch vector comes before the duration, the reverse of the shakes, and has no default.
    // DoPunchPosition(t, v, 0.5) runs with vibrato 10, elasticity 1 and no snapping.
    Shortcut(s, m, "DoPunchPosition",
             [](Transform* t, const Vector3& punch, float d, OptInt vibrato, OptFloat elasticity, OptBool snap) {
                 return Tweens::DoPunchPosition(t, punch, d, vibrato.value_or(10), elasticity.value_or(1.0f),
                                                snap.value_or(false));
             });
    Shortcut(s, m, "DoPunchScale", [](Transform* t, const Vector3& punch, float d, OptInt vibrato, OptFloat elasticity) {
        return Tweens::DoPunchScale(t, punch, d, vibrato.value_or(10), elasticity.value_or(1.0f));
    });
    Shortcut(s, m, "DoPunchRotation",
             [](Transform* t, const Vector3& punch, float d, OptInt vibrato, OptFloat elasticity) {
                 return Tweens::DoPunchRotation(t, punch, d, vibrato.value_or(10), elasticity.value_or(1.0f));
             });
}

// These four names have one overload each and end in the snapping flag, so WithOptionalSnap can
// take them all by address.
template <class TweensBuilder, class RectBuilder>
void RectTransformShortcuts(TweensBuilder* s, RectBuilder* m) {
    Shortcut(s, m, "DoAnchorPos", WithOptionalSnap(&Tweens::DoAnchorPos));
    Shortcut(s, m, "DoAnchorPosX", WithOptionalSnap(&Tweens::DoAnchorPosX));
    Shortcut(s, m, "DoAnchorPosY", WithOptionalSnap(&Tweens::DoAnchorPosY));
    Shortcut(s, m, "DoSizeDelta", WithOptionalSnap(&Tweens::DoSizeDelta));
}

template <class TweensBuilder, class GraphicBuilder>
void GraphicShortcuts(TweensBuilder* s, GraphicBuilder* m) {
    // The Graphic* parameter selects the C++ overload; CanvasGroupShortcuts registers the same
    // name for the other target type.
    Shortcut(s, m, "DoFade", [](Graphic* g, float v, float d) { return Tweens::DoFade(g, v, d); });
    Shortcut(s, m, "DoColor", [](Graphic* g, const Color& v, float d) { return Tweens::DoColor(g, v, d); });
}

template <class TweensBuilder, class GroupBuilder>
void CanvasGroupShortcuts(TweensBuilder* s, GroupBuilder* m) {
    Shortcut(s, m, "DoFade", [](CanvasGroup* g, float v, float d) { return Tweens::DoFade(g, v, d); });
}

// A script's getter or setter that fails is logged and the tween goes on (with the type's default value).
template <class T>
TweenPtr ScriptTo(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    // The getter is captured by copy, so the script function stays held for as long as the tween
    // keeps this lambda. The value is made before the guarded call, so a getter that is empty or
    // raises still yields a T{}, which is 0 for a float.
    auto get = [getter] {
        T value{};
        if (getter) Runtime::Guard("tween getter", [&] { value = getter(); });
        return value;
    };
    // The guard wraps a single call, so after a failure the next step calls the setter again.
    auto set = [setter](const T& value) {
        if (setter) Runtime::Guard("tween setter", [&] { setter(value); });
    };
    // To also tracks the tween, which gives it the default ease and auto-kill. No target is passed
    // along, so a script that wants to kill it by object must call SetTarget first, or tag it with
    // SetId.
    return Tweens::To<T>(get, set, endValue, duration);
}

} // namespace

// Fills the Tweens table only: the method side is a typed null in each group, so Shortcut
// registers just the static form, with the animated object as first argument.
void Tweens::Bind(lua::ClassBuilder<Tweens>& c) {
    TransformShortcuts(&c, static_cast<lua::ClassBuilder<Transform>*>(nullptr));
    RectTransformShortcuts(&c, static_cast<lua::ClassBuilder<RectTransform>*>(nullptr));
    // DoFade takes a graphic or a canvas group.
    GraphicShortcuts(&c, static_cast<lua::ClassBuilder<Graphic>*>(nullptr));
    CanvasGroupShortcuts(&c, static_cast<lua::ClassBuilder<CanvasGroup>*>(nullptr));

    // ScriptTo is a template, so each value type that scripts may animate needs its own
    // registration under the shared name.
    c.Static("To", &ScriptTo<float>);
    c.Static("To", &ScriptTo<Vector2>);
    c.Static("To", &ScriptTo<Vector3>);
    c.Static("To", &ScriptTo<Color>);
    c.Static("NewSequence", &Tweens::NewSequence);

    // Control by target or by id (a number or a text); each answers how many tweens it reached.
    c.Static("Kill", [](const Object* target, OptBool complete) { return Tweens::Kill(target, complete.value_or(false)); });
    // Numbers and texts are registered apart so that the TweenId keeps the kind the script passed.
    c.Static("Kill", [](int id, OptBool complete) { return Tweens::Kill(TweenId(id), complete.value_or(false)); });
    c.Static("Kill", [](const std::string& id, OptBool complete) {
        return Tweens::Kill(TweenId(id), complete.value_or(false));
    });
    c.Static("KillAll", [](OptBool complete) { return Tweens::KillAll(complete.value_or(false)); });
    // The inner lambdas copy byId because they are called long after this helper has returned; c
    // is held by reference only while Bind runs.
    auto byTargetOrId = [&c](const char* name, int (*byTarget)(const Object*), int (*byId)(const TweenId&)) {
        c.Static(name, byTarget);
        c.Static(name, [byId](int id) { return byId(TweenId(id)); });
        c.Static(name, [byId](const std::string& id) { return byId(TweenId(id)); });
    };
    // The same name is passed twice, and each parameter's type picks its overload: first the one
    // taking an object, then the one taking a TweenId.
    byTargetOrId("Complete", &Tweens::Complete, &Tweens::Complete);
    byTargetOrId("Pause", &Tweens::Pause, &Tweens::Pause);
    byTargetOrId("Play", &Tweens::Play, &Tweens::Play);
    byTargetOrId("Restart", &Tweens::Restart, &Tweens::Restart);
    // IsTweening returns bool, which does not fit the helper's int function pointers, so its three
    // forms are written out.
    c.Static("IsTweening", [](const Object* target) { return Tweens::IsTweening(target); });
    c.Static("IsTweening", [](int id) { return Tweens::IsTweening(TweenId(id)); });
    c.Static("IsTweening", [](const std::string& id) { return Tweens::IsTweening(TweenId(id)); });
    c.Static("TotalActiveTweens", &Tweens::TotalActiveTweens);
    c.Static("TotalPlayingTweens", &Tweens::TotalPlayingTweens);
    c.Static("SetDefaultEase", &Tweens::SetDefaultEase);
    c.Static("SetRandomSeed", &Tweens::SetRandomSeed);
}

// The mirror of Bind: the static side is null, so the shared list lands on Transform as methods.
// AddTweenClasses passes this to Extend.
void Tweens::BindTransformShortcuts(lua::ClassBuilder<Transform>& c) {
    TransformShortcuts(static_cast<lua::ClassBuilder<Tweens>*>(nullptr), &c);
}
void Tweens::BindRectTransformShortcuts(lua::ClassBuilder<RectTransform>& c) {
    RectTransformShortcuts(static_cast<lua::ClassBuilder<Tweens>*>(nullptr), &c);
}
void Tweens::BindGraphicShortcuts(lua::ClassBuilder<Graphic>& c) {
    GraphicShortcuts(static_cast<lua::ClassBuilder<Tweens>*>(nullptr), &c);
}
// Here DoFade is a method of the canvas group class, so it does not share a name with the
// graphic's form as it does in the Tweens table.
void Tweens::BindCanvasGroupShortcuts(lua::ClassBuilder<CanvasGroup>& c) {
    CanvasGroupShortcuts(static_cast<lua::ClassBuilder<Tweens>*>(nullptr), &c);
}

} // namespace engine
