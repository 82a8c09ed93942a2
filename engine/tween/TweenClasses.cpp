#include "engine/tween/TweenClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddTweenClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
