#pragma once
// The shell layer's classes that scripts reach, under their global names, and its component types.
namespace engine::lua {
class ClassList;
}

void AddShellClasses(engine::lua::ClassList& classes);

// Registers the shell's component types by name (templates and scenes create them); once per process.
void RegisterShellTypes();
