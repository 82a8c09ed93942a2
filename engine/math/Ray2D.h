#pragma once
// A 2D half-line from an origin; the direction is made unit length on construction.
#include "engine/lua/BindFwd.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Ray2D {
    static void Bind(engine::lua::ClassBuilder<Ray2D>& c);

    Vector2 origin;
    Vector2 direction;

    Ray2D() = default;
    Ray2D(const Vector2& origin_, const Vector2& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    // Assigning the field directly keeps the value as given; this keeps it unit length.
    void SetDirection(const Vector2& d) { direction = d.Normalized(); }
    Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
