/*
 * Holds two floats and the arithmetic on them, mostly inline, with a few longer operations defined
 * in the source file. Length work builds up in steps: the squared length feeds the length, which
 * feeds normalizing and distance. The operators are free functions declared after the struct, so
 * the members spell out their component arithmetic instead of using them.
 */
#pragma once
// A 2D vector or point; equality allows for float drift, as scripts compare positions with ==.
#include <cmath>
#include <stdexcept>

#include "engine/lua/BindFwd.h"
#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    static void Bind(engine::lua::ClassBuilder<Vector2>& c);

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here, because Vector2 is still an incomplete type inside its own body; the
    // values follow after the struct.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // Returns a reference, so v[0] = 3 writes x. An index other than 0 or 1 throws
    // std::out_of_range.
    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            default: throw std::out_of_range("Invalid Vector2 index!");
        }
    }
    // Reuses the switch above. Casting const away is harmless because the component is only read
    // and returned by value.
    float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

    void Set(float newX, float newY) { x = newX; y = newY; }

    // Skips the square root, which is enough for comparing lengths: test against the squared
    // limit. Components near 1e20 already overflow the square to infinity.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        float m = Magnitude();
        // (3, 4) has length 5 and becomes (0.6, 0.8). At or below 1e-5 the result is the zero
        // vector, so a zero input never divides by zero; callers must expect a result that is not
        // unit length.
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
    static float SqrMagnitude(const Vector2& v) { return v.SqrMagnitude(); }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    void Scale(const Vector2& s) { x *= s.x; y *= s.y; }
    // Works per component, so the result may be neither input: Min of (1, 5) and (3, 2) is (1, 2).
    static Vector2 Min(const Vector2& a, const Vector2& b) { return Vector2(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)); }
    static Vector2 Max(const Vector2& a, const Vector2& b) { return Vector2(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)); }
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        // t outside 0 to 1 extrapolates: from 0 to 10, t 1.5 gives 15, where Lerp clamps t to 1
        // and gives 10.
        return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned, in degrees; 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Positive when turning from `from` to `to` is counter-clockwise.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The sign comes from the 2D cross product: from (1, 0) to (0, 1) it is 1 * 1 - 0 * 0 = 1,
        // giving 90 degrees; swapped, it is -1 and gives -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    // Rotated 90 degrees counter-clockwise.
    static Vector2 Perpendicular(const Vector2& d) { return Vector2(-d.y, d.x); }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

// inline lets every source file that includes this header share one definition, and constexpr
// makes the values ready before any run-time initialisation needs them.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
constexpr Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
constexpr Vector2 operator*(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
constexpr Vector2 operator*(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
// Zero is not checked: float division gives infinity, or NaN for 0 / 0, without an exception.
constexpr Vector2 operator/(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
// Component-wise, as for Scale.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return Vector2(a.x / b.x, a.y / b.y); }
// The sum is complete before it is assigned, so v += v is fine.
constexpr Vector2& operator+=(Vector2& a, const Vector2& b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, const Vector2& b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// Equal when closer than 1e-5.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
    // Compares squared distance with the squared tolerance and so needs no root: a gap of (3e-6,
    // 4e-6) gives 2.5e-11 and counts as equal. Such equality does not chain: x values 0, 8e-6 and
    // 1.6e-5 match their neighbours, but the outer two differ, so it does not suit hash keys. A
    // NaN component makes the result false.
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}

} // namespace engine
