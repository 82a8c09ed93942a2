#include "engine/physics/PhysicsClasses.h"

#include "engine/lua/ClassList.h"

namespace engine {

void AddPhysicsClasses(lua::ClassList& classes) {
    (void)classes;
}

} // namespace engine
