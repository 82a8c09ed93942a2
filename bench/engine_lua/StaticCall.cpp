// A bound static function (two numbers in, one out) called from a Lua loop, beside the same function written
// by hand against the Lua C API.
#include <stdexcept>

#include <lua.hpp>

#include "bench/support/ComparisonReporter.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"

namespace {

// Has to equal the bound written into LOOP: the script adds 1 that many times from 0, and RunLoop
// compares the sum with this constant.
constexpr int CALLS = 1000000;

// Bind is the hook through which ClassList learns what the class offers to Lua.
struct Bench {
    static double Add(double a, double b) { return a + b; }
    static void Bind(engine::lua::ClassBuilder<Bench>& c) { c.Static("Add", &Bench::Add); }
};

// luaL_checknumber raises a Lua error for an argument that is no number; the returned 1 is the
// count of results left on the stack.
int RawAdd(lua_State* L) {
    lua_Number a = luaL_checknumber(L, 1);
    lua_Number b = luaL_checknumber(L, 2);
    lua_pushnumber(L, a + b);
    return 1;
}

// The chunk receives the function as its argument and keeps it in a local, so no table or global
// lookup is repeated inside the loop.
const char* LOOP = "local add = ... local s = 0 for i = 1, 1000000 do s = add(s, 1) end return s";

void RunLoop(benchmark::State& st, const char* functionExpression) {
    engine::Log::SetConsoleEcho(false);
    engine::LuaState lua;
    engine::lua::ClassList classes;
    classes.Add<Bench>("Bench");
    classes.RegisterInto(lua);
    lua_State* L = lua.Raw();
    // Builds the global table RawBench by hand, so that both functions are reached through the
    // same form of expression. lua_setfield pops the function and lua_setglobal the table, leaving
    // the stack as it was.
    lua_newtable(L);
    lua_pushcfunction(L, &RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setglobal(L, "RawBench");
    engine::LuaFunction loop = lua.Load(LOOP, "loop").First().As<engine::LuaFunction>().value();
    // The expression is evaluated once before timing; "Bench.Add" becomes the chunk "return
    // Bench.Add".
    engine::LuaRef fn = lua.DoString(std::string("return ") + functionExpression).First();
    for (auto _ : st) {
        engine::LuaCallResult r = loop.Call(fn);
        if (!r.ok || r.Get<double>().value_or(0) != CALLS) throw std::runtime_error("the loop failed: " + r.error);
    }
    // Counts single calls rather than whole loops, so the items per second are calls per second.
    st.SetItemsProcessed(st.iterations() * CALLS);
}

void BM_BoundStaticCall(benchmark::State& st) { RunLoop(st, "Bench.Add"); }
void BM_RawCFunctionCall(benchmark::State& st) { RunLoop(st, "RawBench.Add"); }

BENCHMARK(BM_BoundStaticCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCFunctionCall)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::InitializeRepeated(argc, argv, 5);
    benchsupport::RunAndPrintTimeRatio(
        "BM_BoundStaticCall", "BM_RawCFunctionCall",
        "static call from Lua (1e6 calls): ratio ours / raw = %.3f (goal: at most 1.5)\n");
    return 0;
}
