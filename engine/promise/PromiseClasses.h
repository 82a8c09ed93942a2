#pragma once
// Promises, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddPromiseClasses(lua::ClassList& classes);
} // namespace engine
