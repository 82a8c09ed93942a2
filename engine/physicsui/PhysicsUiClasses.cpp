/*
 * Makes the two raycasters known by name in two places, the Lua class list and the component
 * registry, with the same strings in both.
 */
#include "engine/physicsui/PhysicsUiClasses.h"

#include <mutex>

#include "engine/lua/ClassList.h"
#include "engine/physicsui/Physics2DRaycaster.h"
#include "engine/physicsui/PhysicsRaycaster.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void AddPhysicsUiClasses(lua::ClassList& classes) {
    classes.Add<PhysicsRaycaster>("PhysicsRaycaster").Add<Physics2DRaycaster>("Physics2DRaycaster");
}

void RegisterPhysicsUiTypes() {
    // Later or concurrent calls find the flag set and register nothing again.
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentRegistry::Register<PhysicsRaycaster>("PhysicsRaycaster");
        ComponentRegistry::Register<Physics2DRaycaster>("Physics2DRaycaster");
    });
}

} // namespace engine
