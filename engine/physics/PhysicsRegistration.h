#pragma once
// Registers the physics component types by name for templates and scenes.

namespace engine {

void RegisterPhysicsTypes();

} // namespace engine
