/*
 * Integer pairs whose sums, differences, products and negations go through intmath rather than the
 * built-in operators, whose signed overflow is undefined behaviour. Lengths and distances are
 * worked out in double and narrowed to float at the end. A float factor leaves the integer type
 * and yields a Vector2. The compound operators are built from the plain ones after the struct.
 */
#pragma once
// A 2D vector of ints: grid cells, pixel coordinates.
#include <cmath>
#include <stdexcept>

#include "engine/lua/BindFwd.h"
#include "engine/math/IntMath.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector2Int {
    static void Bind(engine::lua::ClassBuilder<Vector2Int>& c);

    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    // Widening to floats is implicit; the way back goes through RoundToInt, FloorToInt or CeilToInt.
    constexpr operator Vector2() const { return Vector2(static_cast<float>(x), static_cast<float>(y)); }

    // Only declared here, since a constexpr object of the class itself needs the complete type;
    // the definitions follow the struct.
    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    int& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            default: throw std::out_of_range("Invalid Vector2Int index!");
        }
    }
    // Borrows the switch above; the cast is never written through, because the referenced int is
    // copied into the return value.
    int operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }

    void Set(int newX, int newY) { x = newX; y = newY; }

    // The result is an int, so range matters: 46341 squared is 2147488281, already past the 32-bit
    // maximum. Magnitude squares doubles and has no such limit.
    int SqrMagnitude() const { return intmath::Add(intmath::Mul(x, x), intmath::Mul(y, y)); }
    float Magnitude() const {
        double dx = x;
        double dy = y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }

    static float Distance(const Vector2Int& a, const Vector2Int& b) {
        // Widening comes before the subtraction: 2000000000 and -2000000000 lie 4000000000 apart,
        // which a 32-bit int difference cannot hold.
        double dx = static_cast<double>(a.x) - b.x;
        double dy = static_cast<double>(a.y) - b.y;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    // Works per axis, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2Int Min(const Vector2Int& a, const Vector2Int& b) { return Vector2Int(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)); }
    static Vector2Int Max(const Vector2Int& a, const Vector2Int& b) { return Vector2Int(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)); }
    static Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) {
        return Vector2Int(intmath::Mul(a.x, b.x), intmath::Mul(a.y, b.y));
    }
    void Scale(const Vector2Int& s) { *this = Scale(*this, s); }
    // Each axis has its own range: with bounds (0, 0) and (9, 4), the point (12, -3) becomes (9,
    // 0).
    void Clamp(const Vector2Int& min, const Vector2Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
    }
    static Vector2Int RoundToInt(const Vector2& v) { return Vector2Int(Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)); }
    static Vector2Int FloorToInt(const Vector2& v) { return Vector2Int(Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)); }
    static Vector2Int CeilToInt(const Vector2& v) { return Vector2Int(Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)); }
};

// Inline lets every source file that includes this header share one definition.
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) {
    return Vector2Int(intmath::Add(a.x, b.x), intmath::Add(a.y, b.y));
}
constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) {
    return Vector2Int(intmath::Sub(a.x, b.x), intmath::Sub(a.y, b.y));
}
// Neg matters for the lowest int, which has no positive counterpart.
constexpr Vector2Int operator-(const Vector2Int& a) { return Vector2Int(intmath::Neg(a.x), intmath::Neg(a.y)); }
constexpr Vector2Int operator*(const Vector2Int& a, int d) { return Vector2Int(intmath::Mul(a.x, d), intmath::Mul(a.y, d)); }
constexpr Vector2Int operator*(int d, const Vector2Int& a) { return a * d; }
// A float factor widens to floats rather than truncating the factor.
constexpr Vector2 operator*(const Vector2Int& a, float d) { return Vector2(a) * d; }
constexpr Vector2 operator*(float d, const Vector2Int& a) { return Vector2(a) * d; }
constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) {
    return Vector2Int(intmath::Mul(a.x, b.x), intmath::Mul(a.y, b.y));
}
constexpr Vector2Int& operator+=(Vector2Int& a, const Vector2Int& b) { return a = a + b; }
constexpr Vector2Int& operator-=(Vector2Int& a, const Vector2Int& b) { return a = a - b; }
constexpr Vector2Int& operator*=(Vector2Int& a, int d) { return a = a * d; }
// Compares the ints exactly; as floats, 16777217 and 16777216 would be the same number.
constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }

} // namespace engine
