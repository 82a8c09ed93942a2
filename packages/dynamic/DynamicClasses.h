#pragma once
// The run-time pictures and the texture cache as scripts see them, and their component and asset kinds.
namespace engine::lua {
class ClassList;
}

void AddDynamicClasses(engine::lua::ClassList& classes);
// DynamicAsset and SetTextureScript by name, the sprite-sheet asset kind; once per process.
void RegisterDynamicTypes();
