#include "engine/scene/SceneClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddSceneClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
