#include "engine/video/VideoClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddVideoClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
