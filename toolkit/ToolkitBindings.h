#pragma once
// The toolkit's classes that scripts reach, under their global names, and its component types by name.
namespace engine::lua {
class ClassList;
}

void AddToolkitClasses(engine::lua::ClassList& classes);

// Registers the toolkit's component types by name (templates and scenes create them); once per process.
void RegisterToolkitTypes();
