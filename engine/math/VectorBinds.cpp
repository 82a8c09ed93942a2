// The script face of the vector value types.
#include <tuple>

#include "engine/lua/ClassBuilder.h"
#include "engine/math/MathText.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace engine {
namespace {

// What every vector type offers: a copy per read of a named constant, operators, indexing and the
// component-wise statics.
template <class V, class S>
void BindVectorCommon(lua::ClassBuilder<V>& c) {
    // Runs first for each of the five types, through BindFloatVector or BindIntVector. S is the
    // component type, float or int, and serves as the scalar in the indexer and in products.
    c.ValueType();
    c.Constructor([](const V& v) { return v; });
    c.StaticProperty("zero", [] { return V::zero; });
    c.StaticProperty("one", [] { return V::one; });
    c.Property("magnitude", [](const V& v) { return v.Magnitude(); });
    c.Property("sqrMagnitude", [](const V& v) { return v.SqrMagnitude(); });
    // Scale exists twice in C++, as a member that changes the vector in place and as a static that
    // returns a new one. A bare &V::Scale would be ambiguous, so two lambdas pick the forms by
    // their arguments.
    c.Method("Scale", [](V& v, const V& s) { v.Scale(s); });
    c.Static("Scale", [](const V& a, const V& b) { return V::Scale(a, b); });
    c.Static("Distance", &V::Distance);
    c.Static("Min", &V::Min);
    c.Static("Max", &V::Max);
    // The index goes to the vector's own operator[] as it comes, with no shift from Lua's habit of
    // counting from one.
    c.Indexer([](const V& v, int i) { return v[i]; }, [](V& v, int i, S value) { v[i] = value; });
    c.Meta("__add", [](const V& a, const V& b) { return a + b; });
    c.Meta("__sub", [](const V& a, const V& b) { return a - b; });
    // Lua passes the operand of a unary minus twice.
    c.Meta("__unm", [](const V& a, const V&) { return -a; });
    // Lua passes operands in written order and uses the same metamethod whichever side holds the
    // vector, so v * 2 and 2 * v each need a signature.
    c.Meta("__mul", [](const V& a, S d) { return a * d; });
    c.Meta("__mul", [](S d, const V& a) { return a * d; });
    // Lua consults __eq only when both operands are userdata or both are tables, so comparing a
    // vector with a number gives false without coming here.
    c.Meta("__eq", [](const V& a, const V& b) { return a == b; });
}

template <class V>
void BindFloatVector(lua::ClassBuilder<V>& c) {
    // The base set goes in first with float as the scalar; what follows needs fractions or
    // infinities, which the integer vectors don't have.
    BindVectorCommon<V, float>(c);
    c.StaticProperty("positiveInfinity", [] { return V::positiveInfinity; });
    c.StaticProperty("negativeInfinity", [] { return V::negativeInfinity; });
    // The property returns a new vector and leaves v alone, while the Normalize method below
    // overwrites v and returns nothing.
    c.Property("normalized", [](const V& v) { return v.Normalized(); });
    c.Method("Normalize", [](V& v) { v.Normalize(); });
    c.Static("Dot", &V::Dot);
    c.Static("Lerp", &V::Lerp);
    c.Static("LerpUnclamped", &V::LerpUnclamped);
    c.Static("MoveTowards", &V::MoveTowards);
    // Division takes a scalar on the right only. Vector2 adds a vector divisor in its own Bind;
    // the integer types register no division.
    c.Meta("__div", [](const V& a, float d) { return a / d; });
}

// The 2D and 3D unit directions.
template <class V>
void BindDirections(lua::ClassBuilder<V>& c) {
    // Kept apart from BindFloatVector because Vector4 uses that one too but registers no
    // directions. Vector2 and Vector3 call this themselves, and the integer types get it through
    // BindIntVector.
    c.StaticProperty("up", [] { return V::up; });
    c.StaticProperty("down", [] { return V::down; });
    c.StaticProperty("left", [] { return V::left; });
    c.StaticProperty("right", [] { return V::right; });
}

// The statics of angles and lengths that Vector2 and Vector3 share.
template <class V> void BindFloatVectorGeometry(lua::ClassBuilder<V>& c) {
    // SqrMagnitude is also a member without arguments, which the sqrMagnitude property calls. The
    // cast selects the static that takes a vector.
    c.Static("SqrMagnitude", lua::Overload<float(const V&)>(&V::SqrMagnitude));
    c.Static("Angle", &V::Angle);
    c.Static("SignedAngle", &V::SignedAngle);
    c.Static("ClampMagnitude", &V::ClampMagnitude);
    c.Static("Reflect", &V::Reflect);
    // The velocity goes in and comes back: (position, velocity).
    c.Static("SmoothDamp",
             [](const V& current, const V& target, V velocity, float smoothTime, float maxSpeed, float deltaTime) {
                 // The velocity parameter is a copy, so the script's own vector stays as it was. A
                 // script must keep the second result and pass it to the next step, or the motion
                 // loses its speed between frames.
                 V at = V::SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
                 return std::make_tuple(at, velocity);
             });
}

template <class V>
void BindIntVector(lua::ClassBuilder<V>& c) {
    // With int as the scalar, this already registers the products with an int factor on either
    // side.
    BindVectorCommon<V, int>(c);
    BindDirections(c);
    // A float factor widens to a float vector.
    c.Meta("__mul", [](const V& a, float d) { return a * d; });
    // With the int pair from BindVectorCommon, __mul on an integer vector has five signatures: an
    // int or a float factor on either side, and vector times vector.
    c.Meta("__mul", [](float d, const V& a) { return a * d; });
    c.Meta("__mul", [](const V& a, const V& b) { return a * b; });
    c.Method("Clamp", &V::Clamp);
    c.Static("RoundToInt", &V::RoundToInt);
    c.Static("FloorToInt", &V::FloorToInt);
    c.Static("CeilToInt", &V::CeilToInt);
}

} // namespace

void Vector2::Bind(lua::ClassBuilder<Vector2>& c) {
    BindFloatVector(c);
    BindDirections(c);
    c.Constructor<>();
    c.Constructor<float, float>();
    // Three constructors take a single argument: this one, the next, and the copy from
    // BindVectorCommon. Only the argument's type tells them apart.
    c.Constructor([](const Vector3& v) { return Vector2(v); });
    c.Constructor([](const Vector2Int& v) { return Vector2(v); });
    c.Field("x", &Vector2::x);
    c.Field("y", &Vector2::y);
    c.Method("Set", &Vector2::Set);
    BindFloatVectorGeometry(c);
    c.Static("Perpendicular", &Vector2::Perpendicular);
    // Vector2 is the only float vector here that multiplies and divides by another vector; Vector3
    // and Vector4 accept scalars alone.
    c.Meta("__mul", [](const Vector2& a, const Vector2& b) { return a * b; });
    c.Meta("__div", [](const Vector2& a, const Vector2& b) { return a / b; });
    c.Meta("__tostring", [](const Vector2& v) { return mathtext::Of(v); });
}

void Vector3::Bind(lua::ClassBuilder<Vector3>& c) {
    BindFloatVector(c);
    BindDirections(c);
    // BindDirections stops at the four directions that 2D types also have, so the depth axis is
    // added here and in Vector3Int.
    c.StaticProperty("forward", [] { return Vector3::forward; });
    c.StaticProperty("back", [] { return Vector3::back; });
    c.Constructor<>();
    c.Constructor<float, float>();
    c.Constructor<float, float, float>();
    c.Constructor([](const Vector2& v) { return Vector3(v); });
    c.Constructor([](const Vector3Int& v) { return Vector3(v); });
    c.Field("x", &Vector3::x);
    c.Field("y", &Vector3::y);
    c.Field("z", &Vector3::z);
    c.Method("Set", &Vector3::Set);
    // The name Normalize now has two forms: the method from BindFloatVector changes its vector,
    // and this static returns a normalised one. The cast picks the overload that takes an
    // argument.
    c.Static("Normalize", lua::Overload<Vector3(const Vector3&)>(&Vector3::Normalize));
    c.Static("Magnitude", lua::Overload<float(const Vector3&)>(&Vector3::Magnitude));
    c.Static("Cross", &Vector3::Cross);
    c.Static("Slerp", &Vector3::Slerp);
    c.Static("SlerpUnclamped", &Vector3::SlerpUnclamped);
    BindFloatVectorGeometry(c);
    c.Static("Project", &Vector3::Project);
    c.Static("ProjectOnPlane", &Vector3::ProjectOnPlane);
    c.Meta("__tostring", [](const Vector3& v) { return mathtext::Of(v); });
}

void Vector4::Bind(lua::ClassBuilder<Vector4>& c) {
    // Vector4 takes the float set but neither the directions nor BindFloatVectorGeometry, so
    // scripts find no Angle, Reflect or SmoothDamp on it.
    BindFloatVector(c);
    c.Constructor<>();
    c.Constructor<float, float>();
    c.Constructor<float, float, float>();
    c.Constructor<float, float, float, float>();
    c.Constructor([](const Vector3& v) { return Vector4(v); });
    c.Constructor([](const Vector2& v) { return Vector4(v); });
    c.Field("x", &Vector4::x);
    c.Field("y", &Vector4::y);
    c.Field("z", &Vector4::z);
    c.Field("w", &Vector4::w);
    c.Method("Set", &Vector4::Set);
    c.Static("Project", &Vector4::Project);
    // Two decimals per component: (1, 2.5, 0, 1) prints as (1.00, 2.50, 0.00, 1.00).
    c.Meta("__tostring", [](const Vector4& v) { return mathtext::Format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); });
}

void Vector2Int::Bind(lua::ClassBuilder<Vector2Int>& c) {
    BindIntVector(c);
    c.Constructor<>();
    c.Constructor<int, int>();
    c.Field("x", &Vector2Int::x);
    c.Field("y", &Vector2Int::y);
    c.Method("Set", &Vector2Int::Set);
    // The components are ints, so %d matches them: (3, -4) prints as (3, -4), without decimals.
    c.Meta("__tostring", [](const Vector2Int& v) { return mathtext::Format("(%d, %d)", v.x, v.y); });
}

void Vector3Int::Bind(lua::ClassBuilder<Vector3Int>& c) {
    BindIntVector(c);
    c.StaticProperty("forward", [] { return Vector3Int::forward; });
    c.StaticProperty("back", [] { return Vector3Int::back; });
    c.Constructor<>();
    c.Constructor<int, int>();
    c.Constructor<int, int, int>();
    c.Field("x", &Vector3Int::x);
    c.Field("y", &Vector3Int::y);
    c.Field("z", &Vector3Int::z);
    c.Method("Set", &Vector3Int::Set);
    c.Meta("__tostring", [](const Vector3Int& v) { return mathtext::Format("(%d, %d, %d)", v.x, v.y, v.z); });
}

} // namespace engine
