#pragma once
// The event system's physics raycasters as scripts name them.
namespace engine::lua {
class ClassList;
}

namespace engine {

void AddPhysicsUiClasses(lua::ClassList& classes);

// Registers the raycasters' component types by name; once per process.
void RegisterPhysicsUiTypes();

} // namespace engine
