#pragma once
// A half-line from an origin; the direction is made unit length on construction.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Ray {
    static void Bind(engine::lua::ClassBuilder<Ray>& c);

    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    // Assigning the field directly keeps the value as given; this keeps it unit length.
    void SetDirection(const Vector3& d) { direction = d.Normalized(); }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
