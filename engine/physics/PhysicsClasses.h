#pragma once
// 2D and 3D colliders, bodies, joints, hits and queries, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddPhysicsClasses(lua::ClassList& classes);
} // namespace engine
