#pragma once
// Lua coroutines as routines on the frame clock. A script starts one on a component
// (`self:StartCoroutine(function() ... end)`, or with a coroutine made by coroutine.create) and yields the
// engine's waits:
//
//   coroutine.yield()                               -- the next frame (so does yielding nil or a plain value)
//   coroutine.yield(WaitForSeconds(0.5))            -- scaled time; WaitForSecondsRealtime for real time
//   coroutine.yield(WaitForFixedUpdate())           -- after the next fixed step
//   coroutine.yield(WaitForEndOfFrame())            -- at the end of this frame
//   coroutine.yield(SceneManager.LoadSceneAsync(n)) -- until the operation is done
//   coroutine.yield(self:StartCoroutine(other))     -- until another routine ends (so does yielding a coroutine
//                                                      or a function: it is started on the same owner)
//   coroutine.yield(WaitUntil(fn)), WaitWhile(fn)   -- until fn answers true / false, asked once per frame
//
// It runs up to its first yield inside the call that starts it and stops with its owner like any routine. A
// Lua error inside it (or inside a WaitUntil condition) is logged with its message and traceback and ends that
// coroutine only.
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"

struct lua_State;

namespace engine {

class Component;
class LuaRef;

// A routine that drives `body`, a Lua function (run in a new coroutine with args) or a Lua coroutine (resumed
// with args the first time).
Routine LuaRoutine(LuaRef body, std::vector<LuaRef> args);

// True when the value at idx can be the body of a Lua routine (a function or a coroutine that is not dead).
bool IsLuaRoutineBody(lua_State* L, int idx);

// The waits, the routine handle ("Coroutine") and the routine calls on components, as scripts see them.
void AddRoutineClasses(lua::ClassList& classes);

} // namespace engine
