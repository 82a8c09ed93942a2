/*
 * Drives three global Lua functions from the engine's frame callbacks. Restart looks the globals
 * up and keeps the handles, the callbacks call them through CallGuarded, and OnDispose empties
 * them, which turns later callbacks into no-ops.
 */
#include "startup/lua/LuaUpdater.h"

#include <string>

#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

// A global that is missing or not a function gives an empty handle, which CallGuarded skips, so a
// script may define just some of the three.
engine::LuaFunction GlobalFunction(const engine::LuaState& luaEnv, const char* name) {
    return luaEnv.GetGlobal<engine::LuaFunction>(name).value_or(engine::LuaFunction());
}

template <class... A>
void CallGuarded(const engine::LuaFunction& fn, const char* prefix, const A&... args) {
    if (!fn.IsValid()) return;
    engine::LuaCallResult r = fn.Call(args...);
    if (!r.ok) engine::Log::Error(std::string(prefix) + r.error + "\n" + r.traceback);
}

} // namespace

void LuaUpdater::OnInit(const engine::LuaState& luaEnv) { Restart(luaEnv); }

// Assigning a new function to one of these globals in Lua has no effect here until Restart runs
// again.
void LuaUpdater::Restart(const engine::LuaState& luaEnv) {
    luaUpdate = GlobalFunction(luaEnv, "Update");
    luaLateUpdate = GlobalFunction(luaEnv, "LateUpdate");
    luaFixedUpdate = GlobalFunction(luaEnv, "FixedUpdate");
}

void LuaUpdater::OnDispose() {
    luaUpdate = engine::LuaFunction();
    luaLateUpdate = engine::LuaFunction();
    luaFixedUpdate = engine::LuaFunction();
}

void LuaUpdater::Update() {
    CallGuarded(luaUpdate, "luaUpdate err : ", engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void LuaUpdater::LateUpdate() { CallGuarded(luaLateUpdate, "luaLateUpdate err : "); }

void LuaUpdater::FixedUpdate() { CallGuarded(luaFixedUpdate, "luaFixedUpdate err : ", engine::Time::fixedDeltaTime()); }

void LuaUpdater::OnDestroy() { OnDispose(); }

void LuaUpdater::RegisterType() { engine::ComponentRegistry::Register<LuaUpdater>("LuaUpdater"); }
