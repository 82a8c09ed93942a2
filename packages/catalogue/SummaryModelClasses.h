#pragma once
// The catalogue's script face: SummaryModel with its records, and GamePath.
namespace engine::lua {
class ClassList;
}

void AddSummaryModelClasses(engine::lua::ClassList& classes);
