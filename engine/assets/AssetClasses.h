#pragma once
// Built-in resources, bundles and the asset kinds, as scripts see them.
#include "engine/lua/BindFwd.h"

namespace engine {
void AddAssetClasses(lua::ClassList& classes);
} // namespace engine
