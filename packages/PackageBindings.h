#pragma once
// The package layer's classes that scripts reach, under their global names.
namespace engine::lua {
class ClassList;
}

void AddPackageClasses(engine::lua::ClassList& classes);

// Registers the package layer's component types by name; once per process.
void RegisterPackageTypes();
