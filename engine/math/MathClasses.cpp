#include "engine/math/MathClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddMathClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
