#pragma once
// The preferences store, as scripts see it.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddStorageClasses(lua::ClassList& classes);
} // namespace engine
