#pragma once
// The skeleton runtime as scripts see it: the scene and UI skeleton components, data assets, skeletons,
// skins, slots, animation states and track entries. Adding them also makes the skeleton asset kinds and
// component types known, once per process.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddSkeletonClasses(lua::ClassList& classes);
} // namespace engine
