/*
 * Reads a value through a getter when the tween is set up, then writes interpolated values through
 * a setter. TweenValueTraits supplies the arithmetic for each type, and ValueTween keeps the two
 * ends and decides which pair of ends a loop uses. Startup or SetupFrom must fix those ends before
 * Apply reads them; m_haveStart stops Startup from replacing ends that are already set.
 */
#pragma once
// A tween of one value read and written through a getter and a setter: float, Vector2, Vector3, Color
// or Quaternion.
#include <cmath>
#include <functional>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

// How each kind of value is interpolated, offset and snapped.
template <class T>
struct TweenValueTraits {
    // t is not clamped, so an easing that overshoots carries through: from 0 to 10, a t of 1.1
    // gives 11.
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    // The start of loop n of an incremental tween.
    static T Offset(const T& start, const T& end, int n) { return start + (end - start) * static_cast<float>(n); }
    static T Snap(const T& v) { return v; }
};

template <>
struct TweenValueTraits<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Offset(float start, float end, int n) { return start + (end - start) * static_cast<float>(n); }
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    static float Snap(float v) { return std::round(v); }
};

template <>
struct TweenValueTraits<Vector2> {
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return Vector2::LerpUnclamped(a, b, t); }
    static Vector2 Add(const Vector2& a, const Vector2& b) { return a + b; }
    static Vector2 Offset(const Vector2& s, const Vector2& e, int n) { return s + (e - s) * static_cast<float>(n); }
    static Vector2 Snap(const Vector2& v) { return Vector2(std::round(v.x), std::round(v.y)); }
};

template <>
struct TweenValueTraits<Vector3> {
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
    static Vector3 Add(const Vector3& a, const Vector3& b) { return a + b; }
    static Vector3 Offset(const Vector3& s, const Vector3& e, int n) { return s + (e - s) * static_cast<float>(n); }
    static Vector3 Snap(const Vector3& v) { return Vector3(std::round(v.x), std::round(v.y), std::round(v.z)); }
};

template <>
struct TweenValueTraits<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
    static Color Add(const Color& a, const Color& b) { return a + b; }
    static Color Offset(const Color& s, const Color& e, int n) { return s + (e - s) * static_cast<float>(n); }
    // Rounding would leave channels in the usual 0 to 1 range either fully off or fully on, so
    // colours ignore snapping.
    static Color Snap(const Color& v) { return v; }
};

template <>
struct TweenValueTraits<Quaternion> {
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
    // A relative rotation turns on from the start one.
    static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
    // Incremental rotations repeat the same turn: each loop starts where the last ended.
    static Quaternion Offset(const Quaternion& s, const Quaternion& e, int n) {
        // Finds the turn that leads from s to e and multiplies its angle, because quaternions
        // cannot be scaled like vectors. With a 90 degree turn, n = 2 gives s turned by 180. The
        // product must keep s on the left so that n = 1 gives e.
        float angle = 0.0f;
        Vector3 axis;
        (Quaternion::Inverse(s) * e).ToAngleAxis(angle, axis);
        return s * Quaternion::AngleAxis(angle * static_cast<float>(n), axis);
    }
    static Quaternion Snap(const Quaternion& v) { return v; }
};

template <class T>
class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Traits = TweenValueTraits<T>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration, bool snapping = false)
        : Tween(duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_endParam(endValue),
          m_end(endValue), m_snapping(snapping) {}

    const T& startValue() const { return m_start; }
    const T& endValue() const { return m_end; }

protected:
    // The start is read here rather than in the constructor, so it reflects the target at startup.
    // A relative tween with start 5 and parameter 3 ends at 8.
    void Startup() override {
        if (m_haveStart) return;
        m_start = m_getter ? m_getter() : T{};
        m_end = isRelative() ? Traits::Add(m_start, m_endParam) : m_endParam;
        m_haveStart = true;
    }

    // Runs the tween backwards toward the current value. With a current value of 5 and a parameter
    // of 3, it goes from 3 to 5, or from 8 to 5 when relative. The start is written at once, so
    // the target jumps before the first Apply.
    void SetupFrom() override {
        T current = m_getter ? m_getter() : T{};
        m_end = current;
        m_start = isRelative() ? Traits::Add(current, m_endParam) : m_endParam;
        m_haveStart = true;
        if (m_setter) m_setter(m_snapping ? Traits::Snap(m_start) : m_start);
    }

    // Clearing the functions drops whatever they captured. Later calls to Apply then return
    // without writing.
    void ReleaseCallbacks() override {
        Tween::ReleaseCallbacks();
        m_getter = nullptr;
        m_setter = nullptr;
    }

    // An incremental tween shifts both ends by whole loops: from 0 to 10, loop 2 runs from 20 to
    // 30. Snapping rounds only the written value, never the stored ends.
    void Apply(float eased, int loopIndex) override {
        if (!m_setter) return;
        T from = m_start;
        T to = m_end;
        if (loopType() == LoopType::Incremental && loopIndex > 0) {
            from = Traits::Offset(m_start, m_end, loopIndex);
            to = Traits::Offset(m_start, m_end, loopIndex + 1);
        }
        T v = Traits::Lerp(from, to, eased);
        m_setter(m_snapping ? Traits::Snap(v) : v);
    }

private:
    Getter m_getter;
    Setter m_setter;
    // The end as given, kept apart from m_end because relative and from tweens compute their real
    // end from it or from the current value.
    T m_endParam;
    T m_start{};
    T m_end;
    bool m_snapping;
    bool m_haveStart = false;
};

} // namespace engine
