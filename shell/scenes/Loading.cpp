/*
 * Gives compiled code and Lua scripts one entry to the scene switch and hands the work to
 * LoadingManager. A script's wait value is first wrapped in a routine, since the manager awaits
 * routines only.
 */
#include "shell/scenes/Loading.h"

#include <lua.hpp>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaRef.h"
#include "engine/routine/LuaRoutine.h"
#include "shell/scenes/LoadingManager.h"

namespace {

// A Lua routine that yields the value once, so it waits exactly as a script yielding it would.
engine::Routine YieldOnce(const engine::LuaRef& value) {
    // Without a Lua state the result is an empty routine, for which the manager waits one frame
    // instead.
    lua_State* L = value.State();
    if (!L) return {};
    if (luaL_loadstring(L, "coroutine.yield((...))") != LUA_OK) {
        // A failed compile leaves its error message on the Lua stack; popping it keeps the stack
        // balanced.
        lua_pop(L, 1);
        return {};
    }
    engine::LuaRef body = engine::LuaRef::Pop(L);
    return engine::LuaRoutine(std::move(body), {value});
}

} // namespace

std::shared_ptr<WaitForLoading> Loading::LoadScene(const std::string& sceneName, engine::Routine waitObject) {
    return LoadingManager::Instance()->LoadScene(sceneName, std::move(waitObject));
}

std::shared_ptr<WaitForLoading> Loading::LoadScene(const std::string& sceneName, const engine::LuaRef& yeildedWaitObject) {
    return LoadScene(sceneName, YieldOnce(yeildedWaitObject));
}

void Loading::Bind(engine::lua::ClassBuilder<Loading>& c) {
    c.Constructor<>();
    c.Static("LoadScene", [](const std::string& sceneName, engine::LuaRef yeildedWaitObject) {
        return Loading::LoadScene(sceneName, yeildedWaitObject);
    });
    c.Static("LoadScene", [](const std::string& sceneName) { return Loading::LoadScene(sceneName, engine::Routine()); });
}
