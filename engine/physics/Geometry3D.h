#pragma once
// Plain 3D geometry for the ray queries and closest points: spheres, oriented boxes, capsules and triangles.
// Rays take a unit direction; a ray that starts inside a solid does not hit it.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Geometry3D {
public:
    static bool RaySphere(const Vector3& origin, const Vector3& dir, const Vector3& center, float radius, float& t,
                          Vector3& normal);
    static bool RayBox(const Vector3& origin, const Vector3& dir, const Vector3& center, const Quaternion& rotation,
                       const Vector3& halfExtents, float& t, Vector3& normal);
    // The capsule is the segment a-b grown by the radius.
    static bool RayCapsule(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b, float radius,
                           float& t, Vector3& normal);
    // Both faces; u and v are the barycentric weights of the second and third corner.
    static bool RayTriangle(const Vector3& origin, const Vector3& dir, const Vector3& v0, const Vector3& v1,
                            const Vector3& v2, float& t, float& u, float& v);

    static Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
    static Vector3 ClosestOnBox(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents,
                                const Vector3& p);
    static Vector3 ClosestOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p);
};

} // namespace engine
