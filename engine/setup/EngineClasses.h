#pragma once
// The engine's script face: every engine class a script can meet, under its global name. A host composes
// this list first, then the system's own lists (core, packages, start-up, ...) in the order of building.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddEngineClasses(lua::ClassList& classes);
} // namespace engine
