#pragma once
// A 4x4 float matrix acting on column vectors (M * v), stored column by column.
#include "engine/lua/BindFwd.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    static void Bind(engine::lua::ClassBuilder<Matrix4x4>& c);

    // Named row-column; declared in storage order, one column after the other.
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
          m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
          m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
          m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Out-of-range rows, columns or indices throw std::out_of_range.
    float& operator()(int row, int column);
    float operator()(int row, int column) const;
    // Storage order: index = row + column * 4.
    float& operator[](int index);
    float operator[](int index) const;

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);
    Vector3 GetPosition() const { return Vector3(m03, m13, m23); }

    // Translation, then rotation, then scale on the way in: M = T * R * S.
    static Matrix4x4 TRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale);
    void SetTRS(const Vector3& translation, const Quaternion& rotation, const Vector3& scale) {
        *this = TRS(translation, rotation, scale);
    }
    static Matrix4x4 Translate(const Vector3& translation);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // The OpenGL clip space: the view looks down -z and depth runs from -1 at near to 1 at far.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);
    // The transform of an object at `from` facing `to`: TRS(from, LookRotation(to - from, up), one).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    // A singular matrix has no inverse and answers the zero matrix.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;
    bool IsIdentity() const;

    // The rotation of the upper 3x3 once its scale is taken out.
    Quaternion Rotation() const;
    // The lengths of the first three columns.
    Vector3 LossyScale() const;

    // With the divide by w (skipped when w is 0).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // For affine matrices: the bottom row is taken as (0, 0, 0, 1).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Ignores the translation.
    Vector3 MultiplyVector(const Vector3& vector) const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                               Vector4(0.0f, 0.0f, 1.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f)};
inline constexpr Matrix4x4 Matrix4x4::zero{};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
// Exact, element by element.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

} // namespace engine
