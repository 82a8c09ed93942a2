#pragma once
// The core services' classes that scripts reach, under their global names.
namespace engine::lua {
class ClassList;
}

void AddCoreClasses(engine::lua::ClassList& classes);
