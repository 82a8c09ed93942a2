/*
 * Runs Lua coroutines as engine routines. StartCoroutine checks its Lua arguments, wraps the body
 * and the extra arguments in references and gives the owner component a LuaRoutine. That routine
 * loops: it resumes the Lua thread, lets ReadWait turn the first yielded value into a LuaWait, and
 * awaits the matching C++ wait, so the scheduler decides when the next turn comes. Errors from the
 * Lua body or from a wait condition are logged here and end only that routine. AddRoutineClasses
 * makes the waits, the handle and the component calls known to scripts.
 */
#include "engine/routine/LuaRoutine.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/lua/ClassList.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

// What one yield of a Lua coroutine asks for.
struct LuaWait {
    enum class Kind { NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, While, Async, Handle, Child };
    // The default covers a bare yield and every value ReadWait does not recognise: the script goes
    // on in the next frame.
    Kind kind = Kind::NextFrame;
    float seconds = 0;
    std::function<bool()> condition;
    std::shared_ptr<AsyncOperation> operation;
    RoutineHandle handle;
    LuaRef child;
};

// Expects the error object on top of co's stack. An error object that is neither string nor number
// has no text, so its type name is reported instead. A failed lua_resume leaves the stack of co
// unwound, which is why the traceback can still be taken from co itself.
void LogFailure(lua_State* co, const char* what) {
    const char* message = lua_tostring(co, -1);
    std::string text = message ? message : std::string("(error object is a ") + luaL_typename(co, -1) + ")";
    luaL_traceback(co, co, nullptr, 0);
    std::string traceback = lua_tostring(co, -1);
    lua_pop(co, 1);
    Log::Error(std::string(what) + text + "\n" + traceback);
}

// A condition asked by the scheduler: a Lua error in it is logged once and ends the coroutine.
std::function<bool()> GuardedCondition(std::function<bool()> condition, bool wantTrue,
                                       const std::shared_ptr<bool>& failed) {
    // Answering true after a failure means "stop waiting", not "condition met": the routine is
    // resumed, sees the shared failed flag and ends. Without that it would wait forever on a
    // broken condition. For WaitWhile wantTrue is false, so a script function answering true gives
    // true == false and the wait goes on. An empty condition does not wait at all.
    return [condition = std::move(condition), wantTrue, failed]() {
        if (*failed || !condition) return true;
        try {
            return condition() == wantTrue;
        } catch (const LuaError& e) {
            Log::Error(std::string("Lua coroutine wait condition failed: ") + e.what() + "\n" + e.traceback);
        } catch (const std::exception& e) {
            Log::Error(std::string("Lua coroutine wait condition failed: ") + e.what());
        }
        *failed = true;
        return true;
    };
}

// Matches the exact class only, with no walk up the base classes, and answers null for another
// class or for one that is not registered in this context.
template <class T>
const T* BoxAs(lua::BindingContext* ctx, lua::BoxHeader* box) {
    const lua::ClassInfo* cls = ctx->Find<T>();
    return (cls && box->cls == cls) ? static_cast<const T*>(box->ptr) : nullptr;
}

// Reads the first yielded value (at idx of co) without raising.
LuaWait ReadWait(lua_State* co, int idx) {
    LuaWait w;
    int type = lua_type(co, idx);
    // A yielded function or coroutine becomes a child. The reference keeps it alive after the
    // yielded values are popped from co.
    if (type == LUA_TTHREAD || type == LUA_TFUNCTION) {
        w.kind = LuaWait::Kind::Child;
        w.child = LuaRef(co, idx);
        return w;
    }
    lua::BoxHeader* box = lua::ToBox(co, idx);
    // Nil, numbers, strings and plain tables are not boxes, so they keep the default wait for the
    // next frame.
    if (!box) return w;
    lua::BindingContext* ctx = lua::BindingContext::From(co);
    if (auto* s = BoxAs<WaitForSeconds>(ctx, box)) {
        w.kind = LuaWait::Kind::Seconds;
        w.seconds = s->seconds;
    } else if (auto* r = BoxAs<WaitForSecondsRealtime>(ctx, box)) {
        w.kind = LuaWait::Kind::RealSeconds;
        w.seconds = r->seconds;
    } else if (BoxAs<WaitForFixedUpdate>(ctx, box)) {
        w.kind = LuaWait::Kind::FixedStep;
    } else if (BoxAs<WaitForEndOfFrame>(ctx, box)) {
        w.kind = LuaWait::Kind::EndOfFrame;
    } else if (auto* u = BoxAs<WaitUntil>(ctx, box)) {
        w.kind = LuaWait::Kind::Until;
        w.condition = u->condition;
    } else if (auto* wh = BoxAs<WaitWhile>(ctx, box)) {
        w.kind = LuaWait::Kind::While;
        w.condition = wh->condition;
    } else if (auto* h = BoxAs<RoutineHandle>(ctx, box)) {
        w.kind = LuaWait::Kind::Handle;
        w.handle = *h;
    } else if (box->kind == lua::BoxKind::Shared) {
        // Operations come in derived classes, so an upcast is needed here instead of the exact
        // match of BoxAs. The resulting pointer shares ownership with the box, which keeps the
        // operation alive even if Lua collects its box during the wait.
        const lua::ClassInfo* async = ctx->Find<AsyncOperation>();
        if (async) {
            if (void* p = lua::Upcast(box->cls, box->ptr, async)) {
                w.kind = LuaWait::Kind::Async;
                w.operation = std::shared_ptr<AsyncOperation>(static_cast<lua::SharedBox*>(box)->sp,
                                                              static_cast<AsyncOperation*>(p));
            }
        }
    }
    return w;
}

// Pushes the thread behind ref onto its main state and answers it (popped again; the reference anchors it).
lua_State* ThreadOf(const LuaRef& ref) {
    lua_State* L = ref.State();
    if (!L) return nullptr;
    ref.Push(L);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    return co;
}

// A new coroutine running the function behind body, or the coroutine itself; the args are pushed onto it.
LuaRef PrepareThread(const LuaRef& body, const std::vector<LuaRef>& args) {
    lua_State* L = body.State();
    if (!L) return {};
    lua_State* co = nullptr;
    LuaRef thread;
    if (body.Type() == LUA_TFUNCTION) {
        co = lua_newthread(L);
        // Taking the reference also pops the new thread from L. It must exist before anything else
        // runs, because an unreferenced thread can be garbage collected.
        thread = LuaRef::Pop(L);
        body.Push(co);
    } else if (body.Type() == LUA_TTHREAD) {
        thread = body;
        co = ThreadOf(thread);
    }
    if (!co) return {};
    // Room for the arguments is reserved first, as pushing past the stack limit of co would
    // corrupt it. They go above the function, in the order lua_resume expects.
    if (!lua_checkstack(co, static_cast<int>(args.size()) + 1)) return {};
    for (const LuaRef& a : args) a.Push(co);
    return thread;
}

} // namespace

bool IsLuaRoutineBody(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TFUNCTION) return true;
    if (lua_type(L, idx) != LUA_TTHREAD) return false;
    lua_State* co = lua_tothread(L, idx);
    if (co == L) return false; // the running coroutine itself
    int status = lua_status(co);
    // A thread that was never resumed has status LUA_OK with its function still on the stack,
    // whereas a finished one has the same status and an empty stack.
    return status == LUA_YIELD || (status == LUA_OK && lua_gettop(co) > 0);
}

// Since a Routine starts suspended, none of this runs until the scheduler first resumes it. The
// body and arguments are taken by value so that they live in the coroutine frame until then.
Routine LuaRoutine(LuaRef body, std::vector<LuaRef> args) {
    LuaRef thread = PrepareThread(body, args);
    int nargs = static_cast<int>(args.size());
    // The values now sit on the Lua thread, so these references are dropped; otherwise they would
    // keep the objects from being collected for as long as the routine lives. The count has to be
    // read before this.
    args.clear();
    body = LuaRef();
    for (;;) {
        // Looked up anew each turn, because the interpreter may have closed while the routine was
        // suspended.
        lua_State* co = ThreadOf(thread);
        if (!co) co_return; // the interpreter is closed
        int status = lua_status(co);
        // A script holding the same coroutine can resume it to its end between two turns.
        if (status != LUA_YIELD && !(status == LUA_OK && lua_gettop(co) > 0)) co_return; // dead already
        int nres = 0;
        status = lua_resume(co, thread.State(), nargs, &nres);
        // Arguments go in with the first resume only, so later calls of coroutine.yield return
        // nothing to the script.
        nargs = 0;
        if (status == LUA_OK) co_return;
        if (status != LUA_YIELD) {
            LogFailure(co, "Lua coroutine failed: ");
            co_return;
        }
        // The results lie on top of the stack, the first one deepest: with nres = 3 it is at index
        // -3. It must be read before the pop, which clears the stack for the next resume.
        LuaWait wait = nres > 0 ? ReadWait(co, -nres) : LuaWait();
        lua_pop(co, nres);
        // Every awaited value is a named local: temporaries in co_await operands are not safe with every
        // compiler.
        auto failed = std::make_shared<bool>(false);
        using K = LuaWait::Kind;
        if (wait.kind == K::Seconds) {
            WaitForSeconds w{wait.seconds};
            co_await w;
        } else if (wait.kind == K::RealSeconds) {
            WaitForSecondsRealtime w{wait.seconds};
            co_await w;
        } else if (wait.kind == K::FixedStep) {
            WaitForFixedUpdate w;
            co_await w;
        } else if (wait.kind == K::EndOfFrame) {
            WaitForEndOfFrame w;
            co_await w;
        } else if (wait.kind == K::Until || wait.kind == K::While) {
            // Both kinds become a WaitUntil, since GuardedCondition has already folded the wanted
            // answer into the function. It is asked once right here, and a true answer continues
            // without suspending.
            WaitUntil w{GuardedCondition(std::move(wait.condition), wait.kind == K::Until, failed)};
            co_await std::move(w);
        } else if (wait.kind == K::Async) {
            std::shared_ptr<AsyncOperation> op = std::move(wait.operation);
            co_await std::move(op);
        } else if (wait.kind == K::Handle) {
            RoutineHandle h = wait.handle;
            co_await h;
        } else if (wait.kind == K::Child) {
            // The child is a routine of its own on the same owner, started without arguments. An
            // error in it ends the child, after which this routine continues.
            Routine child = LuaRoutine(std::move(wait.child), {});
            co_await std::move(child);
        } else {
            NextFrame w;
            co_await w;
        }
        if (*failed) co_return;
    }
}

namespace {

// Called as self:StartCoroutine(body, a, b): the component is at index 1, the body at 2, and the
// arguments from 3 up. The body is checked before any C++ object with a destructor exists, because
// a Lua error may leave by a long jump that skips destructors.
int StartCoroutine(lua_State* L) {
    Component* owner = lua::CheckInstance<Component>(L, 1);
    if (!IsLuaRoutineBody(L, 2)) luaL_argerror(L, 2, "a function or a suspended coroutine expected");
    std::vector<LuaRef> args;
    for (int i = 3; i <= lua_gettop(L); ++i) args.emplace_back(L, i);
    LuaRef body(L, 2);
    return lua::Guard(L, [&] {
        RoutineHandle handle = owner->StartRoutine(LuaRoutine(std::move(body), std::move(args)));
        // The owner may refuse to start the routine; the script then gets nil.
        if (!handle.IsValid()) {
            lua_pushnil(L);
            return 1;
        }
        return lua::PushResult(L, handle);
    });
}

} // namespace

void WaitForEndOfFrame::Bind(lua::ClassBuilder<WaitForEndOfFrame>& c) {
    c.ValueType();
    c.Constructor<>();
}

void WaitForFixedUpdate::Bind(lua::ClassBuilder<WaitForFixedUpdate>& c) {
    c.ValueType();
    c.Constructor<>();
}

void WaitForSeconds::Bind(lua::ClassBuilder<WaitForSeconds>& c) {
    c.ValueType();
    c.Constructor([](float seconds) { return WaitForSeconds{seconds}; });
    c.Field("seconds", &WaitForSeconds::seconds);
}

void WaitForSecondsRealtime::Bind(lua::ClassBuilder<WaitForSecondsRealtime>& c) {
    c.ValueType();
    c.Constructor([](float seconds) { return WaitForSecondsRealtime{seconds}; });
    c.Field("seconds", &WaitForSecondsRealtime::seconds);
}

void WaitUntil::Bind(lua::ClassBuilder<WaitUntil>& c) {
    c.ValueType();
    c.Constructor([](std::function<bool()> condition) { return WaitUntil{std::move(condition)}; });
}

void WaitWhile::Bind(lua::ClassBuilder<WaitWhile>& c) {
    c.ValueType();
    c.Constructor([](std::function<bool()> condition) { return WaitWhile{std::move(condition)}; });
}

void RoutineHandle::Bind(lua::ClassBuilder<RoutineHandle>& c) {
    c.ValueType();
    c.Property("isDone", &RoutineHandle::IsDone);
    // Compares the routine state behind the handles, so two separate Lua values for the same
    // routine are equal.
    c.Meta("__eq", [](const RoutineHandle& a, const RoutineHandle& b) { return a == b; });
}

void AddRoutineClasses(lua::ClassList& classes) {
    classes.Add<WaitForSeconds>("WaitForSeconds")
        .Add<WaitForSecondsRealtime>("WaitForSecondsRealtime")
        .Add<WaitForFixedUpdate>("WaitForFixedUpdate")
        .Add<WaitForEndOfFrame>("WaitForEndOfFrame")
        .Add<WaitUntil>("WaitUntil")
        .Add<WaitWhile>("WaitWhile")
        .Add<RoutineHandle>("Coroutine")
        .Extend<Component>([](lua::ClassBuilder<Component>& c) {
            // Bound as a raw Lua function because it takes any number of arguments and reads them
            // from the stack itself.
            c.Method("StartCoroutine", &StartCoroutine);
            c.Method("StopCoroutine", [](Component& self, const RoutineHandle& handle) { self.StopRoutine(handle); });
            c.Method("StopAllCoroutines", &Component::StopAllRoutines);
        });
}

} // namespace engine
