/*
 * Float quadruples with the same operations as the smaller vectors, w being treated like the other
 * three components in lengths, dot products and comparisons. Implicit conversions run both ways
 * between this type and Vector2 and Vector3, filling with 0 or dropping components. Functions that
 * divide by a length first deal with vectors too short for it, while the plain division operator
 * leaves its divisor unchecked. Everything is defined in the header, apart from Bind, which is
 * only declared.
 */
#pragma once
// A four-component vector: homogeneous points, shader parameters, matrix rows and columns.
#include <cmath>
#include <stdexcept>

#include "engine/lua/BindFwd.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    static void Bind(engine::lua::ClassBuilder<Vector4>& c);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Components left out stay 0, w included, so a homogeneous point that needs w = 1 must use the
    // four-argument form.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector4(float x_, float y_) : x(x_), y(y_) {}
    // Missing components are 0 on the way in and dropped on the way out.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3).
    constexpr operator Vector3() const { return Vector3(x, y, z); }
    constexpr operator Vector2() const { return Vector2(x, y); }

    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: throw std::out_of_range("Invalid Vector4 index!");
        }
    }
    // Shares the switch above and returns the float by value, so the cast never leads to a write.
    float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Lengths up to 1e-5 give the zero vector, and so does a NaN length, because the comparison is
    // then false. (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8).
    Vector4 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).Magnitude();
    }
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
    // Each component is read and written on its own, so scaling a vector by itself works.
    void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        return Vector4(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w));
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return Vector4(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w));
    }
    // t outside 0 to 1 extrapolates: from 2 to 6 with t = 1.5 gives 8. Lerp clamps t first to stay
    // between the ends.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Steps along the straight line to target without passing it; a negative maxDistanceDelta
    // moves away instead.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 to(target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w);
        float sqrDistance = to.SqrMagnitude();
        // Comparing squares saves a square root when the target is in reach. The sign check is
        // needed because squaring would make a negative step look long enough, and the zero test
        // prevents a division by zero below.
        if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
            return target;
        // The step as a fraction of the distance: from the origin to (3, 0, 0, 4) with a step of
        // 2.5, s is 0.5 and the result (1.5, 0, 0, 2).
        float s = maxDistanceDelta / std::sqrt(sqrDistance);
        return Vector4(current.x + to.x * s, current.y + to.y * s, current.z + to.z * s, current.w + to.w * s);
    }
    // b may have any length, since the squared length divides it out: (1, 2, 3, 4) on (0, 0, 0, 2)
    // gives s = 8 / 4 = 2, hence (0, 0, 0, 4). A b too short to divide by yields zero.
    static Vector4 Project(const Vector4& a, const Vector4& b) {
        float sqr = Dot(b, b);
        if (sqr < Mathf::Epsilon) return Vector4();
        float s = Dot(a, b) / sqr;
        return Vector4(b.x * s, b.y * s, b.z * s, b.w * s);
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
constexpr Vector4 operator*(const Vector4& a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
constexpr Vector4 operator*(float d, const Vector4& a) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
constexpr Vector4 operator/(const Vector4& a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
// No component-wise product, as for Vector3: use Scale.
Vector4 operator*(const Vector4& a, const Vector4& b) = delete;
Vector4 operator/(const Vector4& a, const Vector4& b) = delete;
constexpr Vector4& operator+=(Vector4& a, const Vector4& b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, const Vector4& b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
constexpr Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
// Equal when closer than 1e-5.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    float dz = a.z - b.z;
    float dw = a.w - b.w;
    // The tolerance covers the whole distance, not each component: four differences of 6e-6 sum to
    // 1.44e-10, which counts as unequal. Such an equality is not transitive.
    return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10f;
}

} // namespace engine
