#pragma once
// The analytics layer's classes that scripts reach, under their global names, and its component types.
namespace engine::lua {
class ClassList;
}

void AddAnalyticsClasses(engine::lua::ClassList& classes);

// Registers the analytics layer's component types by name (templates and scenes create them); once per process.
void RegisterAnalyticsTypes();
