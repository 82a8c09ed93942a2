#include "engine/render/RenderClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddRenderClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
