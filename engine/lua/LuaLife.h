#pragma once
// The lifetime token of one interpreter: every handle into it holds this and checks it before touching Lua.
struct lua_State;

namespace engine {

struct LuaLife {
    lua_State* L = nullptr; // the interpreter's main thread; dangling once alive is false
    bool alive = false;     // read and written on the interpreter's own thread only
};

} // namespace engine
