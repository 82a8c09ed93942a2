#include "engine/net/NetClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddNetClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
