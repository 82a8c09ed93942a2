#pragma once
// The video player, as scripts see it.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddVideoClasses(lua::ClassList& classes);
} // namespace engine
