// The script face of the rotation and transform value types.
#include "engine/lua/ClassBuilder.h"
#include "engine/math/MathText.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

namespace engine {

// The strings are the names scripts use. A C++ member can be renamed freely while its string
// stays, but changing a string breaks the scripts that use it.
void Quaternion::Bind(lua::ClassBuilder<Quaternion>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<float, float, float, float>();
    c.Field("x", &Quaternion::x);
    c.Field("y", &Quaternion::y);
    c.Field("z", &Quaternion::z);
    c.Field("w", &Quaternion::w);
    // The lambda returns by value, so a script gets its own copy and cannot alter the shared
    // constant through it.
    c.StaticProperty("identity", [] { return Quaternion::identity; });
    // With both a getter and a setter, assigning eulerAngles goes through SetEulerAngles;
    // normalized below is given a getter only.
    c.Property("eulerAngles", &Quaternion::EulerAngles, &Quaternion::SetEulerAngles);
    c.Property("normalized", &Quaternion::Normalized);
    // The reader takes the quaternion as const and returns a plain float. The writer needs a
    // non-const reference so that the assignment reaches the script's own value.
    c.Indexer([](const Quaternion& q, int i) { return q[i]; }, [](Quaternion& q, int i, float v) { q[i] = v; });
    c.Method("Set", &Quaternion::Set);
    // Normalize names both a member and a static function in C++, so its address is ambiguous
    // until Overload picks a signature. This one returns nothing and works on the quaternion
    // itself; the static one further down takes a quaternion and returns the result.
    c.Method("Normalize", lua::Overload<void()>(&Quaternion::Normalize));
    c.Method("ToAngleAxis", &Quaternion::ToAngleAxis); // (degrees, axis)
    // A member pointer carries no default arguments, so the form with the view alone needs a
    // lambda that makes the shorter call. The full form is registered under the same name on the
    // next line.
    c.Method("SetLookRotation", [](Quaternion& q, const Vector3& view) { q.SetLookRotation(view); });
    c.Method("SetLookRotation", &Quaternion::SetLookRotation);
    c.Method("SetFromToRotation", &Quaternion::SetFromToRotation);
    // Two registrations share one script name: three separate angles, or the same three in a
    // Vector3.
    c.Static("Euler", lua::Overload<Quaternion(float, float, float)>(&Quaternion::Euler));
    c.Static("Euler", lua::Overload<Quaternion(const Vector3&)>(&Quaternion::Euler));
    c.Static("AngleAxis", &Quaternion::AngleAxis);
    // The one-argument form again goes through a lambda, for the same reason as SetLookRotation.
    c.Static("LookRotation", [](const Vector3& forward) { return Quaternion::LookRotation(forward); });
    c.Static("LookRotation", &Quaternion::LookRotation);
    c.Static("FromToRotation", &Quaternion::FromToRotation);
    c.Static("Inverse", &Quaternion::Inverse);
    c.Static("Normalize", lua::Overload<Quaternion(const Quaternion&)>(&Quaternion::Normalize));
    c.Static("Dot", &Quaternion::Dot);
    c.Static("Angle", &Quaternion::Angle);
    c.Static("Lerp", &Quaternion::Lerp);
    c.Static("LerpUnclamped", &Quaternion::LerpUnclamped);
    c.Static("Slerp", &Quaternion::Slerp);
    c.Static("SlerpUnclamped", &Quaternion::SlerpUnclamped);
    c.Static("RotateTowards", &Quaternion::RotateTowards);
    // One entry for each kind of right operand: another quaternion or a Vector3. Both have the
    // quaternion on the left, so a vector times a quaternion is not covered here.
    c.Meta("__mul", [](const Quaternion& a, const Quaternion& b) { return a * b; });
    c.Meta("__mul", [](const Quaternion& q, const Vector3& v) { return q * v; });
    // Uses the C++ operator, so scripts and engine code agree on when two rotations are equal.
    c.Meta("__eq", [](const Quaternion& a, const Quaternion& b) { return a == b; });
    // Five decimals in the order x, y, z, w; smaller differences do not show in the text.
    c.Meta("__tostring", [](const Quaternion& q) {
        return mathtext::Format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
    });
}

void Matrix4x4::Bind(lua::ClassBuilder<Matrix4x4>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<const Vector4&, const Vector4&, const Vector4&, const Vector4&>();
    // The sixteen fields are listed down each column, which is also the index order: m21, in row 2
    // and column 1, is the seventh name and has index 2 + 1 * 4 = 6.
    c.Field("m00", &Matrix4x4::m00);
    c.Field("m10", &Matrix4x4::m10);
    c.Field("m20", &Matrix4x4::m20);
    c.Field("m30", &Matrix4x4::m30);
    c.Field("m01", &Matrix4x4::m01);
    c.Field("m11", &Matrix4x4::m11);
    c.Field("m21", &Matrix4x4::m21);
    c.Field("m31", &Matrix4x4::m31);
    c.Field("m02", &Matrix4x4::m02);
    c.Field("m12", &Matrix4x4::m12);
    c.Field("m22", &Matrix4x4::m22);
    c.Field("m32", &Matrix4x4::m32);
    c.Field("m03", &Matrix4x4::m03);
    c.Field("m13", &Matrix4x4::m13);
    c.Field("m23", &Matrix4x4::m23);
    c.Field("m33", &Matrix4x4::m33);
    // Both constants are handed out as copies, as for the quaternion's identity.
    c.StaticProperty("identity", [] { return Matrix4x4::identity; });
    c.StaticProperty("zero", [] { return Matrix4x4::zero; });
    // Storage order, index = row + column * 4, as in C++.
    c.Indexer([](const Matrix4x4& m, int i) { return m[i]; }, [](Matrix4x4& m, int i, float v) { m[i] = v; });
    // These read like fields but call a function, so a script that uses inverse in a loop does
    // better to keep it in a local. None of them is given a setter.
    c.Property("inverse", &Matrix4x4::Inverse);
    c.Property("transpose", &Matrix4x4::Transpose);
    c.Property("determinant", &Matrix4x4::Determinant);
    c.Property("isIdentity", &Matrix4x4::IsIdentity);
    c.Property("rotation", &Matrix4x4::Rotation);
    c.Property("lossyScale", &Matrix4x4::LossyScale);
    c.Method("GetColumn", &Matrix4x4::GetColumn);
    c.Method("GetRow", &Matrix4x4::GetRow);
    c.Method("SetColumn", &Matrix4x4::SetColumn);
    c.Method("SetRow", &Matrix4x4::SetRow);
    c.Method("GetPosition", &Matrix4x4::GetPosition);
    c.Method("SetTRS", &Matrix4x4::SetTRS);
    c.Method("MultiplyPoint", &Matrix4x4::MultiplyPoint);
    c.Method("MultiplyPoint3x4", &Matrix4x4::MultiplyPoint3x4);
    c.Method("MultiplyVector", &Matrix4x4::MultiplyVector);
    c.Static("TRS", &Matrix4x4::TRS);
    c.Static("Translate", &Matrix4x4::Translate);
    c.Static("Rotate", &Matrix4x4::Rotate);
    c.Static("Scale", &Matrix4x4::Scale);
    c.Static("Perspective", &Matrix4x4::Perspective);
    c.Static("Ortho", &Matrix4x4::Ortho);
    c.Static("Frustum", &Matrix4x4::Frustum);
    c.Static("LookAt", &Matrix4x4::LookAt);
    // The same member functions as the inverse and transpose properties, in call form. The lambda
    // turns the matrix from the object of the call into an ordinary argument.
    c.Static("Inverse", [](const Matrix4x4& m) { return m.Inverse(); });
    c.Static("Transpose", [](const Matrix4x4& m) { return m.Transpose(); });
    // The right operand is a matrix or a Vector4. For a Vector3 scripts choose between the
    // MultiplyPoint methods and MultiplyVector, since a point and a direction transform
    // differently.
    c.Meta("__mul", [](const Matrix4x4& a, const Matrix4x4& b) { return a * b; });
    c.Meta("__mul", [](const Matrix4x4& m, const Vector4& v) { return m * v; });
    c.Meta("__eq", [](const Matrix4x4& a, const Matrix4x4& b) { return a == b; });
    c.Meta("__tostring", [](const Matrix4x4& m) {
        std::string out;
        // Prints by row although storage runs by column, so the text reads like a written matrix.
        // Each row ends in a newline, the last one too.
        for (int row = 0; row < 4; ++row)
            out += mathtext::Format("%.5f\t%.5f\t%.5f\t%.5f\n", m(row, 0), m(row, 1), m(row, 2), m(row, 3));
        return out;
    });
}

} // namespace engine
