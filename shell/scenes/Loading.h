#pragma once
// The scripts' way to replace the current scene without holding both: LoadScene switches to a temporary empty
// scene, unloads the old one, loads the new one through the scene front-end with its activation held until the
// caller's wait object is satisfied, and answers a WaitForLoading to yield on.
#include <memory>
#include <string>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "shell/scenes/WaitForLoading.h"

namespace engine {
class LuaRef;
}

class Loading {
public:
    // waitObject: a routine whose end releases the activation; none releases it at the next frame.
    static std::shared_ptr<WaitForLoading> LoadScene(const std::string& sceneName, engine::Routine waitObject = {});
    // The script form: the wait object is any value a Lua routine may yield (nil, a wait, an operation such as
    // another WaitForLoading, a running coroutine, a function or a coroutine to run).
    static std::shared_ptr<WaitForLoading> LoadScene(const std::string& sceneName, const engine::LuaRef& yeildedWaitObject);

    static void Bind(engine::lua::ClassBuilder<Loading>& c);
};
