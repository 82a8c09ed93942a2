// A C++ call into a Lua global function once per frame through a LuaFunction handle, beside the raw
// lua_getglobal + lua_pcall of the Lua C API.
#include <stdexcept>

#include <lua.hpp>

#include "bench/support/ComparisonReporter.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"

namespace {

// Update ignores its two arguments and only bumps a global, so nearly all the measured time is the
// cost of the call.
const char* SCRIPT = "frames = 0 function Update(dt, unscaled) frames = frames + 1 end";

void BM_LuaFunctionHandle(benchmark::State& st) {
    engine::Log::SetConsoleEcho(false);
    engine::LuaState lua;
    lua.DoString(SCRIPT);
    // The function is looked up once, before timing; the raw path below repeats the lookup by name
    // on every iteration.
    engine::LuaFunction update = lua.GetGlobal<engine::LuaFunction>("Update").value();
    const float dt = 1.0f / 60;
    for (auto _ : st) {
        engine::LuaCallResult r = update.Call(dt, dt);
        if (!r.ok) throw std::runtime_error(r.error);
    }
}

void BM_RawGetGlobalPcall(benchmark::State& st) {
    engine::Log::SetConsoleEcho(false);
    engine::LuaState lua;
    lua.DoString(SCRIPT);
    lua_State* L = lua.Raw();
    const float dt = 1.0f / 60;
    for (auto _ : st) {
        lua_getglobal(L, "Update");
        lua_pushnumber(L, dt);
        lua_pushnumber(L, dt);
        // Two arguments, no results: a successful call pops the function and both numbers, so the
        // stack does not grow over the iterations. On failure the message is left on top, where
        // lua_tostring reads it.
        if (lua_pcall(L, 2, 0, 0) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
    }
}

BENCHMARK(BM_LuaFunctionHandle);
BENCHMARK(BM_RawGetGlobalPcall);

} // namespace

int main(int argc, char** argv) {
    benchsupport::InitializeRepeated(argc, argv, 5);
    benchsupport::RunAndPrintTimeRatio("BM_LuaFunctionHandle", "BM_RawGetGlobalPcall",
                                       "per-frame call into Lua: ratio ours / raw = %.3f (goal: at most 1.5)\n");
    return 0;
}
