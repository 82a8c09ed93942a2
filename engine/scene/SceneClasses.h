#pragma once
// Objects, scene objects, components, transforms, scenes, the clock, screen, application, log and script routines, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddSceneClasses(lua::ClassList& classes);
} // namespace engine
