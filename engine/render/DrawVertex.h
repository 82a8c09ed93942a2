#pragma once
// One vertex as drawing takes it: a position (object, world or clip space by context), a texture coordinate
// and a colour.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct DrawVertex {
    Vector3 position;
    Vector2 uv;
    Color color = Color::white;
};

} // namespace engine
