#pragma once
// Touches and the mouse, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddInputClasses(lua::ClassList& classes);
} // namespace engine
