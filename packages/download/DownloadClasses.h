#pragma once
// The download layer's classes that scripts reach, under their global names; the package layer's list
// takes them in.
namespace engine::lua {
class ClassList;
}

void AddDownloadClasses(engine::lua::ClassList& classes);
