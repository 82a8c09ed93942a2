#pragma once
// The start-up layer's classes that scripts reach, under their global names, and its component types.
namespace engine::lua {
class ClassList;
}

void AddStartupClasses(engine::lua::ClassList& classes);

// Registers the start-up layer's component types by name (templates and scenes create them); once per process.
void RegisterStartupTypes();
