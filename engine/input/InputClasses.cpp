#include "engine/input/InputClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddInputClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
