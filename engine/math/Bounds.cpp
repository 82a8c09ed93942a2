/*
 * Answers containment, overlap, ray and distance queries by turning centre and extents into low
 * and high corners and working axis by axis. SqrDistance builds on ClosestPoint, which clamps the
 * point to those corners.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <utility>

namespace engine {

bool Bounds::Contains(const Vector3& point) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = min();
    Vector3 hi = max();
    Vector3 otherLo = other.min();
    Vector3 otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    Vector3 lo = min();
    Vector3 hi = max();
    float enter = -Mathf::Infinity;
    float exit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        if (std::fabs(direction) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (origin < lo[axis] || origin > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - origin) / direction;
        float t2 = (hi[axis] - origin) / direction;
        // A negative direction meets the high face first, so the pair is ordered.
        if (t1 > t2) std::swap(t1, t2);
        enter = Mathf::Max(enter, t1);
        exit = Mathf::Min(exit, t2);
        // The ray is in the box only while it is within all slabs at once; an empty overlap is a
        // miss, and distance stays unwritten.
        if (enter > exit) return false;
    }
    if (exit < 0.0f) return false;
    // Measured in multiples of ray.direction. For a box spanning 1 to 3 along a unit ray, origin 0
    // gives 1 and origin 2 gives -1.
    distance = enter;
    return true;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return Vector3(Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y),
                   Mathf::Clamp(point.z, lo.z, hi.z));
}

float Bounds::SqrDistance(const Vector3& point) const {
    return (point - ClosestPoint(point)).SqrMagnitude();
}

} // namespace engine
