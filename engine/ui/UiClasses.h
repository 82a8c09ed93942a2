#pragma once
// The UI toolkit and the event system, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddUiClasses(lua::ClassList& classes);
} // namespace engine
