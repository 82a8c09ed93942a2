#pragma once
// What a header needs to declare its class's script face (`static void Bind(engine::lua::ClassBuilder<T>&)`)
// without pulling the binding templates into every file that includes it.
namespace engine::lua {
template <class T>
class ClassBuilder;
class ClassList;
} // namespace engine::lua
