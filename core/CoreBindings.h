#pragma once
// The core services' classes that scripts reach, under their global names.
namespace engine::lua {
class ClassList;
}

void AddCoreClasses(engine::lua::ClassList& classes);

// Registers the core's component types by name (templates and scenes create them); once per process.
void RegisterCoreTypes();
