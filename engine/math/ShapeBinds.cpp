// The script face of the rectangles, boxes, planes and rays.
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Bounds.h"
#include "engine/math/MathText.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Ray2D.h"
#include "engine/math/Rect.h"
#include "engine/math/RectInt.h"

namespace engine {

void Rect::Bind(lua::ClassBuilder<Rect>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<float, float, float, float>();
    c.Constructor<const Vector2&, const Vector2&>();
    // Writing x or y moves the whole rectangle, while writing xMin or yMin below moves one edge:
    // from x 0 and width 10, x = 2 keeps width 10, but xMin = 2 leaves width 8.
    c.Field("x", &Rect::x);
    c.Field("y", &Rect::y);
    c.Field("width", &Rect::width);
    c.Field("height", &Rect::height);
    c.StaticProperty("zero", [] { return Rect::zero; });
    c.Property("xMin", &Rect::xMin, &Rect::SetXMin);
    c.Property("yMin", &Rect::yMin, &Rect::SetYMin);
    c.Property("xMax", &Rect::xMax, &Rect::SetXMax);
    c.Property("yMax", &Rect::yMax, &Rect::SetYMax);
    c.Property("position", &Rect::position, &Rect::SetPosition);
    c.Property("size", &Rect::size, &Rect::SetSize);
    c.Property("center", &Rect::center, &Rect::SetCenter);
    // Setting min keeps the max corner in place and so changes the size; position is the one that
    // moves the rectangle without resizing it.
    c.Property("min", &Rect::min, &Rect::SetMin);
    c.Property("max", &Rect::max, &Rect::SetMax);
    c.Method("Set", &Rect::Set);
    // The default for allowInverse is lost when the address of Contains is taken, so the short
    // form needs this lambda, which passes false through the default. Overlaps is registered in
    // the same two forms.
    c.Method("Contains", [](const Rect& r, const Vector2& point) { return r.Contains(point); });
    c.Method("Contains", &Rect::Contains);
    c.Method("Overlaps", [](const Rect& r, const Rect& other) { return r.Overlaps(other); });
    c.Method("Overlaps", &Rect::Overlaps);
    // Takes edges, not a size: MinMaxRect(2, 3, 10, 7) has width 8 and height 4, whereas the
    // four-number constructor would take 10 and 7 as the size.
    c.Static("MinMaxRect", &Rect::MinMaxRect);
    // For the rectangle (10, 0, 20, 10), the normalized point (0.5, 0.5) maps to (20, 5), and
    // PointToNormalized maps it back.
    c.Static("NormalizedToPoint", &Rect::NormalizedToPoint);
    c.Static("PointToNormalized", &Rect::PointToNormalized);
    c.Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; });
    // Two decimals only, so rectangles that differ by 0.001 can print alike although == tells them
    // apart.
    c.Meta("__tostring", [](const Rect& r) {
        return mathtext::Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
    });
}

void RectInt::Bind(lua::ClassBuilder<RectInt>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<int, int, int, int>();
    c.Constructor<const Vector2Int&, const Vector2Int&>();
    // The raw corner and size, where width and height may be negative. The edge properties below
    // give sorted edges instead.
    c.Field("x", &RectInt::x);
    c.Field("y", &RectInt::y);
    c.Field("width", &RectInt::width);
    c.Field("height", &RectInt::height);
    c.Property("xMin", &RectInt::xMin, &RectInt::SetXMin);
    c.Property("yMin", &RectInt::yMin, &RectInt::SetYMin);
    c.Property("xMax", &RectInt::xMax, &RectInt::SetXMax);
    c.Property("yMax", &RectInt::yMax, &RectInt::SetYMax);
    c.Property("position", &RectInt::position, &RectInt::SetPosition);
    c.Property("size", &RectInt::size, &RectInt::SetSize);
    // Unlike those of Rect, min and max get no setter; scripts move the edges one by one through
    // xMin to yMax.
    c.Property("min", &RectInt::min);
    c.Property("max", &RectInt::max);
    // No lambda or second form is needed here, as Contains and Overlaps have no optional argument
    // in RectInt.
    c.Method("Contains", &RectInt::Contains);
    c.Method("Overlaps", &RectInt::Overlaps);
    // Changes the rectangle it is called on and returns nothing, so a script that still needs the
    // old area must copy it first.
    c.Method("ClampToBounds", &RectInt::ClampToBounds);
    c.Meta("__eq", [](const RectInt& a, const RectInt& b) { return a == b; });
    c.Meta("__tostring", [](const RectInt& r) {
        return mathtext::Format("(x:%d, y:%d, width:%d, height:%d)", r.x, r.y, r.width, r.height);
    });
}

void Bounds::Bind(lua::ClassBuilder<Bounds>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<const Vector3&, const Vector3&>();
    c.Field("center", &Bounds::center);
    c.Field("extents", &Bounds::extents);
    c.Property("size", &Bounds::size, &Bounds::SetSize);
    c.Property("min", &Bounds::min, &Bounds::SetMin);
    c.Property("max", &Bounds::max, &Bounds::SetMax);
    c.Method("SetMinMax", &Bounds::SetMinMax);
    // Encapsulate and Expand are overloaded in C++, so each signature is picked by hand and
    // registered under the shared name: a point or another box here, one number or a Vector3 for
    // Expand.
    c.Method("Encapsulate", lua::Overload<void(const Vector3&)>(&Bounds::Encapsulate));
    c.Method("Encapsulate", lua::Overload<void(const Bounds&)>(&Bounds::Encapsulate));
    c.Method("Expand", lua::Overload<void(float)>(&Bounds::Expand));
    c.Method("Expand", lua::Overload<void(const Vector3&)>(&Bounds::Expand));
    c.Method("Contains", &Bounds::Contains);
    c.Method("Intersects", &Bounds::Intersects);
    // The trailing const belongs to the member's type and must be part of the signature for this
    // function to be matched. The float& result comes back to the script as a second return value.
    c.Method("IntersectRay", lua::Overload<bool(const Ray&, float&) const>(&Bounds::IntersectRay)); // (hit, distance)
    c.Method("ClosestPoint", &Bounds::ClosestPoint);
    c.Method("SqrDistance", &Bounds::SqrDistance);
    c.Meta("__eq", [](const Bounds& a, const Bounds& b) { return a == b; });
    c.Meta("__tostring", [](const Bounds& b) {
        return "Center: " + mathtext::Of(b.center) + ", Extents: " + mathtext::Of(b.extents);
    });
}

void Plane::Bind(lua::ClassBuilder<Plane>& c) {
    c.ValueType();
    c.Constructor<>();
    // The second argument tells the two-argument forms apart: a Vector3 here, a number in the next
    // one. The last form takes three vectors.
    c.Constructor<const Vector3&, const Vector3&>();
    c.Constructor<const Vector3&, float>();
    c.Constructor<const Vector3&, const Vector3&, const Vector3&>();
    // Plain fields: writing normal stores the value as given and leaves distance alone.
    // SetNormalAndPosition takes both parts of a plane in one call.
    c.Field("normal", &Plane::normal);
    c.Field("distance", &Plane::distance);
    c.Property("flipped", &Plane::flipped);
    c.Method("SetNormalAndPosition", &Plane::SetNormalAndPosition);
    c.Method("Set3Points", &Plane::Set3Points);
    c.Method("Flip", &Plane::Flip);
    c.Method("Translate", &Plane::Translate);
    c.Method("GetDistanceToPoint", &Plane::GetDistanceToPoint);
    c.Method("GetSide", &Plane::GetSide);
    c.Method("SameSide", &Plane::SameSide);
    c.Method("ClosestPointOnPlane", &Plane::ClosestPointOnPlane);
    c.Method("Raycast", &Plane::Raycast); // (hit, enter)
    c.Meta("__tostring", [](const Plane& p) {
        // %s needs a C string. The temporary from Of lives until the end of the full expression,
        // so its c_str() stays valid while Format runs.
        return mathtext::Format("(normal:%s, distance:%.2f)", mathtext::Of(p.normal).c_str(), p.distance);
    });
}

void Ray::Bind(lua::ClassBuilder<Ray>& c) {
    c.ValueType();
    c.Constructor<>();
    c.Constructor<const Vector3&, const Vector3&>();
    c.Field("origin", &Ray::origin);
    // A script write goes straight to the field and skips the normalizing done by the constructor.
    // GetPoint then counts in multiples of that length: with direction (0, 0, 3), distance 2 lies
    // 6 units along z.
    c.Field("direction", &Ray::direction);
    c.Method("GetPoint", &Ray::GetPoint);
    c.Meta("__tostring", [](const Ray& r) { return "Origin: " + mathtext::Of(r.origin) + ", Dir: " + mathtext::Of(r.direction); });
}

void Ray2D::Bind(lua::ClassBuilder<Ray2D>& c) {
    c.ValueType();
    c.Constructor<>();
    // The constructor makes the direction unit length: (3, 4) becomes (0.6, 0.8), so from the
    // origin GetPoint(5) gives (3, 4). A zero direction stays zero, and GetPoint then returns the
    // origin for any finite distance.
    c.Constructor<const Vector2&, const Vector2&>();
    c.Field("origin", &Ray2D::origin);
    c.Field("direction", &Ray2D::direction);
    c.Method("GetPoint", &Ray2D::GetPoint);
    c.Meta("__tostring", [](const Ray2D& r) { return "Origin: " + mathtext::Of(r.origin) + ", Dir: " + mathtext::Of(r.direction); });
}

} // namespace engine
