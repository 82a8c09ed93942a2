#pragma once
// Tweens, sequences and kills, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddTweenClasses(lua::ClassList& classes);
} // namespace engine
