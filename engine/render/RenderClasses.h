#pragma once
// Cameras, renderers, render textures and the device camera, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddRenderClasses(lua::ClassList& classes);
} // namespace engine
