#pragma once
// An axis-aligned box by its centre and half-size.
#include "engine/lua/BindFwd.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
    static void Bind(engine::lua::ClassBuilder<Bounds>& c);

    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    // Takes the full size, as scripts do; extents are half of it.
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void SetSize(const Vector3& value) { extents = value * 0.5f; }
    Vector3 min() const { return center - extents; }
    void SetMin(const Vector3& value) { SetMinMax(value, max()); }
    Vector3 max() const { return center + extents; }
    void SetMax(const Vector3& value) { SetMinMax(min(), value); }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows to take in the point or box.
    void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.center - other.extents);
        Encapsulate(other.center + other.extents);
    }
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    // Faces count as inside.
    bool Contains(const Vector3& point) const;
    // Touching faces count as intersecting.
    bool Intersects(const Bounds& other) const;
    // distance is to the first face the ray crosses; when the ray starts inside it is negative, the way back to
    // the face behind. A box wholly behind the ray, or missed, answers false.
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float ignored = 0.0f;
        return IntersectRay(ray, ignored);
    }
    // The point itself when inside.
    Vector3 ClosestPoint(const Vector3& point) const;
    // 0 inside.
    float SqrDistance(const Vector3& point) const;
};

inline bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

} // namespace engine
