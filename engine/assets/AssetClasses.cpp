#include "engine/assets/AssetClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddAssetClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
