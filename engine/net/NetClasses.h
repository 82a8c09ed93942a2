#pragma once
// Web requests, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddNetClasses(lua::ClassList& classes);
} // namespace engine
