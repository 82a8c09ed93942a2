#include "engine/promise/PromiseClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddPromiseClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
