#pragma once
// One callable overload as the dispatcher sees it, and the Lua closures made from a set of them.
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

namespace engine::lua {

// Reads its arguments from index base on (self first, for methods) and pushes its results.
using InvokeFn = int (*)(lua_State* L, void* data, int base);
// How well the n values given (from base on, self not counted) fit: negative for no fit, higher is closer.
using ScoreFn = int (*)(lua_State* L, int base, int n);

struct Candidate {
    InvokeFn invoke = nullptr;
    ScoreFn score = nullptr;
    std::shared_ptr<void> data; // the C++ callable
    int minArgs = 0;            // arguments that must be given (self not counted)
    int maxArgs = 0;
};

// How a closure finds the first value its candidate reads.
enum class EntryKind {
    Plain,       // from 1: metamethods, pushed C++ callables
    Static,      // from 1, or from 2 when called with ':' on its own class table (upvalue 2)
    Method,      // self at 1, arguments from 2
    Constructor, // __call on the class table: arguments from 2
};

// Pushes one closure that calls the candidates; with several, the call picks one by the number of arguments
// given, then by how their Lua types fit, then the first registered. classTable is the stack index of the
// class table for static functions (0 otherwise).
void PushCandidates(lua_State* L, const std::string& name, std::vector<Candidate> candidates, EntryKind kind,
                    int classTable = 0);

} // namespace engine::lua
