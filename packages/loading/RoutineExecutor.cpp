/*
 * Runs one job on a fresh scene object and reports its end through a callback. Both Create forms
 * make the object, then Do stores the callback and starts a routine that waits for the operation
 * or runs the given routine. Both paths end in Finish, which calls the callback and then destroys
 * the object. Scripts take the same path once their Lua function or coroutine has been wrapped as
 * a routine.
 */
#include "packages/loading/RoutineExecutor.h"

#include <memory>

#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaRef.h"
#include "engine/routine/LuaRoutine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

// Each executor needs a scene object to itself, because Finish destroys the whole object and not
// just this component.
RoutineExecutor* RoutineExecutor::New() {
    return engine::SceneObject::Create("RoutineExecutor")->AddComponent<RoutineExecutor>();
}

RoutineExecutor* RoutineExecutor::Create(std::shared_ptr<engine::AsyncOperation> ao, Callback callback) {
    RoutineExecutor* executor = New();
    executor->Do(std::move(ao), std::move(callback));
    return executor;
}

RoutineExecutor* RoutineExecutor::Create(engine::Routine routine, Callback callback) {
    RoutineExecutor* executor = New();
    executor->Do(std::move(routine), std::move(callback));
    return executor;
}

engine::WaitUntil RoutineExecutor::RunForScript(engine::Routine routine) {
    // The flag is shared because both the callback and the returned wait outlive this call.
    auto done = std::make_shared<bool>(false);
    Create(std::move(routine), [done] { *done = true; });
    return engine::WaitUntil{[done] { return *done; }};
}

// At once rather than at the first update: a load that ends before then must not take the executor with it.
void RoutineExecutor::Awake() { engine::SceneObject::DontDestroyOnLoad(gameObject()); }

void RoutineExecutor::Do(std::shared_ptr<engine::AsyncOperation> ao, Callback callback) {
    // Stored before the routine starts, so Finish finds it however soon the routine gets there.
    DoneCallback = std::move(callback);
    StartRoutine(Wait(std::move(ao)));
}

void RoutineExecutor::Do(engine::Routine routine, Callback callback) {
    DoneCallback = std::move(callback);
    StartRoutine(Run(std::move(routine)));
}

// A null or already finished operation skips the loop, so the callback still runs, without a frame
// of waiting.
engine::Routine RoutineExecutor::Wait(std::shared_ptr<engine::AsyncOperation> ao) {
    while (ao && !ao->IsDone()) co_await engine::NextFrame{};
    engine::Routine finish = Finish();
    co_await std::move(finish);
}

engine::Routine RoutineExecutor::Run(engine::Routine routine) {
    // An invalid routine, such as the one made from a script's nil, counts as already ended.
    if (routine.IsValid()) co_await std::move(routine);
    engine::Routine finish = Finish();
    co_await std::move(finish);
}

engine::Routine RoutineExecutor::Finish() {
    // Read only now, so a script that replaces the DoneCallback field during the wait changes what
    // is called. It must run before Destroy, while the component that holds it still exists.
    if (DoneCallback) DoneCallback();
    engine::Object::Destroy(gameObject());
    co_await engine::NextFrame{};
}

namespace {

// A Lua function or coroutine as a routine; none for nil.
engine::Routine ScriptRoutine(engine::LuaRef body) {
    if (!body.IsValid() || body.IsNil()) return {};
    return engine::LuaRoutine(std::move(body), {});
}

} // namespace

void RoutineExecutor::RegisterType() { engine::ComponentRegistry::Register<RoutineExecutor>("RoutineExecutor"); }

void RoutineExecutor::Bind(engine::lua::ClassBuilder<RoutineExecutor>& c) {
    c.Base<engine::Component>();
    c.Field("DoneCallback", &RoutineExecutor::DoneCallback);
    c.Static("Create", [](std::shared_ptr<engine::AsyncOperation> ao, Callback callback) {
        return Create(std::move(ao), std::move(callback));
    });
    c.Static("Create", [](engine::LuaRef routine, Callback callback) {
        return Create(ScriptRoutine(std::move(routine)), std::move(callback));
    });
    c.Method("Do", [](RoutineExecutor& self, std::shared_ptr<engine::AsyncOperation> ao, Callback callback) {
        self.Do(std::move(ao), std::move(callback));
    });
    c.Method("Do", [](RoutineExecutor& self, engine::LuaRef routine, Callback callback) {
        self.Do(ScriptRoutine(std::move(routine)), std::move(callback));
    });
}
