/*
 * Integer triples that follow the same scheme as Vector2Int: arithmetic goes through intmath,
 * while lengths and distances use double and end as float. Conversion to Vector3 is implicit, so a
 * triple can be passed where a float vector is expected, but moving to or from Vector2Int has to
 * be spelled out. The operators after the struct keep int operands in ints and switch to Vector3
 * once a float factor appears.
 */
#pragma once
// A 3D vector of ints: voxel and tile coordinates.
#include <cmath>
#include <stdexcept>

#include "engine/lua/BindFwd.h"
#include "engine/math/IntMath.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector3Int {
    static void Bind(engine::lua::ClassBuilder<Vector3Int>& c);

    int x = 0;
    int y = 0;
    int z = 0;

    constexpr Vector3Int() = default;
    // The default z lets two arguments make a triple in the z = 0 plane.
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    // Widening to floats is implicit; the way back goes through RoundToInt, FloorToInt or CeilToInt.
    constexpr operator Vector3() const {
        return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }
    // Explicit because z is lost: (4, 5, 6) becomes (4, 5), and converting back gives (4, 5, 0).
    constexpr explicit operator Vector2Int() const { return Vector2Int(x, y); }
    // z is not listed, so it keeps its member initializer of 0.
    constexpr explicit Vector3Int(const Vector2Int& v) : x(v.x), y(v.y) {}

    // These constants become constexpr at their definitions after the struct, where the type is
    // complete.
    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    static const Vector3Int forward;
    static const Vector3Int back;

    // Returns a reference, so v[2] = 7 writes z; an index outside 0 to 2 throws instead of reading
    // past the members.
    int& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: throw std::out_of_range("Invalid Vector3Int index!");
        }
    }
    // Reuses the non-const switch, including its exception, and returns a copy, so a const triple
    // cannot be changed through it.
    int operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }

    void Set(int newX, int newY, int newZ) { x = newX; y = newY; z = newZ; }

    // Three squares add up quickly: with equal components, 26754 is the largest value whose sum
    // still fits a 32-bit int. Use Magnitude or Distance for larger coordinates.
    int SqrMagnitude() const {
        return intmath::Add(intmath::Add(intmath::Mul(x, x), intmath::Mul(y, y)), intmath::Mul(z, z));
    }
    // Squares in double, so (100000, 0, 0) gives 100000 although its square of 10000000000 exceeds
    // a 32-bit int.
    float Magnitude() const {
        double dx = x;
        double dy = y;
        double dz = z;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }

    static float Distance(const Vector3Int& a, const Vector3Int& b) {
        // One operand is cast first so that the subtraction itself happens in double and cannot
        // overflow an int.
        double dx = static_cast<double>(a.x) - b.x;
        double dy = static_cast<double>(a.y) - b.y;
        double dz = static_cast<double>(a.z) - b.z;
        return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    static Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return Vector3Int(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
    }
    static Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return Vector3Int(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
    }
    static Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
        return Vector3Int(intmath::Mul(a.x, b.x), intmath::Mul(a.y, b.y), intmath::Mul(a.z, b.z));
    }
    // The static overload builds the whole product before the assignment, so passing the vector
    // itself as s squares each component correctly.
    void Scale(const Vector3Int& s) { *this = Scale(*this, s); }
    // Bounds apply per axis, so min must not exceed max on any of them for the range to make
    // sense.
    void Clamp(const Vector3Int& min, const Vector3Int& max) {
        x = Mathf::Clamp(x, min.x, max.x);
        y = Mathf::Clamp(y, min.y, max.y);
        z = Mathf::Clamp(z, min.z, max.z);
    }
    // Each axis is rounded independently by Mathf, as in the floor and ceiling versions below.
    static Vector3Int RoundToInt(const Vector3& v) {
        return Vector3Int(Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z));
    }
    static Vector3Int FloorToInt(const Vector3& v) {
        return Vector3Int(Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z));
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return Vector3Int(Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z));
    }
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
// Forward is +z, matching the axes of Vector3.
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

// Two int triples stay in ints; adding a Vector3 instead widens the triple and yields a Vector3.
constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
    return Vector3Int(intmath::Add(a.x, b.x), intmath::Add(a.y, b.y), intmath::Add(a.z, b.z));
}
constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
    return Vector3Int(intmath::Sub(a.x, b.x), intmath::Sub(a.y, b.y), intmath::Sub(a.z, b.z));
}
constexpr Vector3Int operator-(const Vector3Int& a) {
    return Vector3Int(intmath::Neg(a.x), intmath::Neg(a.y), intmath::Neg(a.z));
}
constexpr Vector3Int operator*(const Vector3Int& a, int d) {
    return Vector3Int(intmath::Mul(a.x, d), intmath::Mul(a.y, d), intmath::Mul(a.z, d));
}
constexpr Vector3Int operator*(int d, const Vector3Int& a) { return a * d; }
// A float factor widens to floats rather than truncating the factor.
constexpr Vector3 operator*(const Vector3Int& a, float d) { return Vector3(a) * d; }
constexpr Vector3 operator*(float d, const Vector3Int& a) { return Vector3(a) * d; }
// Component-wise: (1, 2, 3) times (4, 5, 6) is (4, 10, 18). Without this overload both sides would
// widen and reach the deleted Vector3 product.
constexpr Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) {
    return Vector3Int(intmath::Mul(a.x, b.x), intmath::Mul(a.y, b.y), intmath::Mul(a.z, b.z));
}
constexpr Vector3Int& operator+=(Vector3Int& a, const Vector3Int& b) { return a = a + b; }
constexpr Vector3Int& operator-=(Vector3Int& a, const Vector3Int& b) { return a = a - b; }
constexpr Vector3Int& operator*=(Vector3Int& a, int d) { return a = a * d; }
// Exact on purpose of this overload: widening to Vector3 would apply its tolerance and merge large
// neighbours such as 16777216 and 16777217.
constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace engine
