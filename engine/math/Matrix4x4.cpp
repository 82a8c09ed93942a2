/*
 * Builds, reads, inverts and applies 4x4 matrices. Access by row and column or by flat index runs
 * through one range check and one table of member pointers, so the general loops rest on the
 * storage order being right there. TRS starts from Rotate and LookAt from TRS, while Determinant
 * and Inverse share the sub-determinants in Minors. Rotation goes the other way, from matrix
 * columns back to a quaternion, and Quaternion::LookRotation relies on it. Apart from the setters
 * and the writable accessors, functions leave their operands alone and return new values.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Member pointers in storage order keep element access free of pointer arithmetic across fields.
constexpr float Matrix4x4::* ELEMENTS[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

// Row and column are checked separately because the flat index alone would hide mistakes: (5, 0)
// gives 5, which is a valid slot but belongs to m11. In range, (2, 3) gives 2 + 3 * 4 = 14, the
// slot of m23.
int CheckedIndex(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) throw std::out_of_range("Invalid matrix index!");
    return row + column * 4;
}

int CheckedIndex(int index) {
    if (index < 0 || index > 15) throw std::out_of_range("Invalid matrix index!");
    return index;
}

// The 2x2 sub-determinants of the top two rows (s) and of the bottom two rows (c), in double so that nearly
// singular matrices keep their digits; both the determinant and the inverse are built from them.
struct Minors {
    double a[4][4];
    double s[6];
    double c[6];

    explicit Minors(const Matrix4x4& m) {
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) a[r][col] = m(r, col);
        // Both arrays run through the column pairs in the order 01, 02, 03, 12, 13, 23, so the
        // pair complementary to s[i] is at c[5 - i]. Determinant and Inverse depend on this order.
        s[0] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s[1] = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s[2] = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s[3] = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s[4] = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s[5] = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c[5] = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c[4] = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c[3] = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c[2] = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c[1] = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c[0] = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }

    // Laplace expansion along the top two rows: each s is multiplied by the c of the two columns
    // it leaves out, with alternating signs set by the column pair. For the identity just s[0] and
    // c[5] are non-zero, giving 1 * 1 = 1.
    double Determinant() const {
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

} // namespace

// Returns a reference to the named field itself, so assigning through it changes the matrix.
float& Matrix4x4::operator()(int row, int column) { return this->*ELEMENTS[CheckedIndex(row, column)]; }
float Matrix4x4::operator()(int row, int column) const { return this->*ELEMENTS[CheckedIndex(row, column)]; }
float& Matrix4x4::operator[](int index) { return this->*ELEMENTS[CheckedIndex(index)]; }
float Matrix4x4::operator[](int index) const { return this->*ELEMENTS[CheckedIndex(index)]; }

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckedIndex(0, index);
    const Matrix4x4& m = *this;
    return Vector4(m(0, index), m(1, index), m(2, index), m(3, index));
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckedIndex(index, 0);
    const Matrix4x4& m = *this;
    return Vector4(m(index, 0), m(index, 1), m(index, 2), m(index, 3));
}

// Replaces all four elements, including the one in the bottom row, so column.w must be 0 for an
// axis and 1 for a position if the matrix is to stay affine. A bad index throws before anything is
// written.
void Matrix4x4::SetColumn(int index, const Vector4& column) {
    CheckedIndex(0, index);
    Matrix4x4& m = *this;
    m(0, index) = column.x;
    m(1, index) = column.y;
    m(2, index) = column.z;
    m(3, index) = column.w;
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    CheckedIndex(index, 0);
    Matrix4x4& m = *this;
    m(index, 0) = row.x;
    m(index, 1) = row.y;
    m(index, 2) = row.z;
    m(index, 3) = row.w;
}

// Expects a unit quaternion; another length leaves scale or skew in the result. A quarter turn
// about z has z = w = 0.7071, so zz = wz = 0.5, m00 = m11 = 0, m10 = 1 and m01 = -1: x is carried
// onto y. An all-zero quaternion comes out as the identity.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 m = identity;
    m.m00 = 1.0f - 2.0f * (yy + zz);
    m.m01 = 2.0f * (xy - wz);
    m.m02 = 2.0f * (xz + wy);
    m.m10 = 2.0f * (xy + wz);
    m.m11 = 1.0f - 2.0f * (xx + zz);
    m.m12 = 2.0f * (yz - wx);
    m.m20 = 2.0f * (xz - wy);
    m.m21 = 2.0f * (yz + wx);
    m.m22 = 1.0f - 2.0f * (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 m = identity;
    m.m03 = t.x;
    m.m13 = t.y;
    m.m23 = t.z;
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 m = identity;
    m.m00 = s.x;
    m.m11 = s.y;
    m.m22 = s.z;
    return m;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = Rotate(r);
    // Scaling the columns of the rotation equals R * S without a full product. With a quarter turn
    // about z, scale (2, 1, 1) and translation (5, 0, 0), the first column becomes (0, 2, 0) and
    // the point (1, 0, 0) lands on (5, 2, 0).
    m.m00 *= s.x; m.m10 *= s.x; m.m20 *= s.x;
    m.m01 *= s.y; m.m11 *= s.y; m.m21 *= s.y;
    m.m02 *= s.z; m.m12 *= s.z; m.m22 *= s.z;
    m.m03 = t.x;
    m.m13 = t.y;
    m.m23 = t.z;
    return m;
}

// fovDegrees is the full vertical angle, so 90 gives f = 1; aspect is width over height. zNear and
// zFar are positive distances and must differ.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = zNear - zFar;
    // Starts from zero rather than the identity because m33 has to stay 0: with m32 = -1, w
    // becomes -z, the distance in front of the viewer.
    Matrix4x4 m;
    m.m00 = f / aspect;
    m.m11 = f;
    // With zNear 1 and zFar 3, depth is -2, m22 is -2 and m23 is -3. A point at z = -1 gets (2 -
    // 3) / 1 = -1, and one at z = -3 gets (6 - 3) / 3 = 1.
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    m.m32 = -1.0f;
    return m;
}

// Each axis is scaled to a span of 2 and then shifted to centre on 0. For left 0 and right 4, m00
// is 0.5 and m03 is -1, so x = 0 maps to -1 and x = 4 to 1. The bottom row stays (0, 0, 0, 1), so
// w is unchanged. Opposite bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity;
    m.m00 = 2.0f / (right - left);
    m.m11 = 2.0f / (top - bottom);
    m.m22 = -2.0f / (zFar - zNear);
    m.m03 = -(right + left) / (right - left);
    m.m13 = -(top + bottom) / (top - bottom);
    m.m23 = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m;
    m.m00 = 2.0f * zNear / (right - left);
    // The off-centre shift sits in the z column, so that it survives the divide by w = -z. For
    // left 0, right 4 and zNear 1, m00 is 0.5 and m02 is 1: on the near plane x = 0 gives -1 and x
    // = 4 gives 1. A symmetric window makes m02 and m12 zero, as in Perspective.
    m.m02 = (right + left) / (right - left);
    m.m11 = 2.0f * zNear / (top - bottom);
    m.m12 = (top + bottom) / (top - bottom);
    m.m22 = -(zFar + zNear) / (zFar - zNear);
    m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
    m.m32 = -1.0f;
    return m;
}

// Maps local space to world space with local +z towards the target; it is not a view matrix. World
// to local is its Inverse.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(c, r) = (*this)(r, c);
    return t;
}

Matrix4x4 Matrix4x4::Inverse() const {
    Minors m(*this);
    double det = m.Determinant();
    // The test is for exactly zero, with no tolerance, so matrices with a very small scale still
    // invert. NaN or infinite elements that reach the determinant also answer zero.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    double k = 1.0 / det;
    const auto& a = m.a;
    const auto& s = m.s;
    const auto& c = m.c;
    double b[4][4];
    // b is the transposed cofactor matrix divided by the determinant. Its first two columns
    // combine rows of a with the bottom minors c, the last two with the top minors s.
    b[0][0] = (a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]) * k;
    b[0][1] = (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]) * k;
    b[0][2] = (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]) * k;
    b[0][3] = (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]) * k;
    b[1][0] = (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]) * k;
    b[1][1] = (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]) * k;
    b[1][2] = (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]) * k;
    b[1][3] = (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]) * k;
    b[2][0] = (a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]) * k;
    b[2][1] = (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]) * k;
    b[2][2] = (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]) * k;
    b[2][3] = (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]) * k;
    b[3][0] = (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]) * k;
    b[3][1] = (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]) * k;
    b[3][2] = (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]) * k;
    b[3][3] = (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]) * k;
    Matrix4x4 inverse;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) inverse(r, col) = static_cast<float>(b[r][col]);
    return inverse;
}

// Narrowed to float at the end, so it can read 0 where Inverse still succeeds: a uniform 3D scale
// of 1e-16 has determinant 1e-48, below the float range but not the double range.
float Matrix4x4::Determinant() const { return static_cast<float>(Minors(*this).Determinant()); }

bool Matrix4x4::IsIdentity() const { return *this == identity; }

// Lengths carry no sign, so a mirrored scale of (-2, 1, 1) reads as (2, 1, 1).
Vector3 Matrix4x4::LossyScale() const {
    return Vector3(Vector3(m00, m10, m20).Magnitude(), Vector3(m01, m11, m21).Magnitude(),
                   Vector3(m02, m12, m22).Magnitude());
}

Quaternion Matrix4x4::Rotation() const {
    Vector3 c0 = Vector3(m00, m10, m20).Normalized();
    Vector3 c1 = Vector3(m01, m11, m21).Normalized();
    Vector3 c2 = Vector3(m02, m12, m22).Normalized();
    // A mirrored basis has no rotation; flip one axis so that the rest of it still reads as one.
    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) c0 = -c0;
    float r00 = c0.x, r10 = c0.y, r20 = c0.z;
    float r01 = c1.x, r11 = c1.y, r21 = c1.z;
    float r02 = c2.x, r12 = c2.y, r22 = c2.z;
    // For a pure rotation the trace is 4w² - 1. Each branch divides by four times a component
    // known to be large, which avoids dividing by almost nothing. A half turn about x has diagonal
    // (1, -1, -1) and trace -1, so the second branch takes s = 4 and x = 1.
    float trace = r00 + r11 + r22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = Quaternion((r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, 0.25f * s);
    } else if (r00 > r11 && r00 > r22) {
        float s = std::sqrt(1.0f + r00 - r11 - r22) * 2.0f;
        q = Quaternion(0.25f * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s);
    } else if (r11 > r22) {
        float s = std::sqrt(1.0f + r11 - r00 - r22) * 2.0f;
        q = Quaternion((r01 + r10) / s, 0.25f * s, (r12 + r21) / s, (r02 - r20) / s);
    } else {
        float s = std::sqrt(1.0f + r22 - r00 - r11) * 2.0f;
        q = Quaternion((r02 + r20) / s, (r12 + r21) / s, 0.25f * s, (r10 - r01) / s);
    }
    return Quaternion::Normalize(q);
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    // w = 0 means a point at infinity, which has no finite position; the undivided coordinates
    // still give its direction.
    if (w == 0.0f) return Vector3(x, y, z);
    return Vector3(x / w, y / w, z / w);
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return Vector3(m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
                   m20 * p.x + m21 * p.y + m22 * p.z + m23);
}

// Suits directions and offsets. Surface normals under non-uniform scale need the inverse transpose
// instead.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                   m20 * v.x + m21 * v.y + m22 * v.z);
}

// The product applies b first, then a, to a column vector.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c) + a(r, 3) * b(3, c);
    return m;
}

Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return Vector4(m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
                   m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
                   m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
                   m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w);
}

// A NaN element makes a matrix unequal even to itself, while 0 and -0 compare equal. IsIdentity
// inherits this, so rounding drift is enough to make it false.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace engine
