#pragma once
// How every interpreter of the Lua hosts receives the classes scripts reach. The runner hands in one
// function that fills a class list from every layer (engine, core, packages, start-up and those above);
// `LuaEnvStarter` arms it when it awakes, and from then on each new interpreter gets the list registered
// into it. The hook belongs to the running engine: a new runtime starts with none.
#include <functional>

namespace engine {
class LuaState;
namespace lua {
class ClassList;
}
} // namespace engine

class LuaClassHook {
public:
    using AddClasses = std::function<void(engine::lua::ClassList&)>;

    // The runner's composition of every layer's Add...Classes.
    static void SetClassList(AddClasses addClasses);
    // Called by LuaEnvStarter: interpreters made from now on get the classes.
    static void Arm();
    static bool IsArmed();
    // Registers the classes into a new interpreter when the hook is armed and a list was handed in; false
    // when nothing was registered.
    static bool Prepare(engine::LuaState& state);
};
