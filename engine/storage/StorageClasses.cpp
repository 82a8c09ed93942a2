#include "engine/storage/StorageClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddStorageClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
