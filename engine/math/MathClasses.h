#pragma once
// The math value types and helpers that scripts reach, under their global names.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddMathClasses(lua::ClassList& classes);
} // namespace engine
