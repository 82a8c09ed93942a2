#pragma once
// The boutique game's classes that scripts reach, under their global names.
namespace engine::lua {
class ClassList;
}

void AddBoutiqueClasses(engine::lua::ClassList& classes);

// Registers the boutique game's component types by name; once per process.
void RegisterBoutiqueTypes();
