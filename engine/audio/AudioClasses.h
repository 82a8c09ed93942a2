#pragma once
// Audio sources and the listener, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddAudioClasses(lua::ClassList& classes);
} // namespace engine
