/*
 * Passes action lists, routines and named queue entries on to a RoutineRunner component, which
 * does the actual running. The constructor creates that component on an object of its own, and the
 * forwarding methods fetch it through Runner just before use. Once the component is gone, after
 * Dispose for instance, those calls log an error and drop their work. Bind offers the same
 * operations to Lua.
 */
#include "core/services/FrameActionScheduler.h"

#include <stdexcept>

#include "engine/lua/ClassBuilder.h"
#include "engine/routine/LuaRoutine.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"

FrameActionScheduler::FrameActionScheduler() {
    engine::SceneObject* host = engine::SceneObject::Create("FrameActionScheduler");
    m_Hoster = host->AddComponent<RoutineRunner>();
    // Without this, loading another scene would destroy the host and its runner, and later calls
    // would do nothing but log.
    engine::SceneObject::DontDestroyOnLoad(host);
}

namespace {
// Null means that the error has already been logged; callers just skip their work.
RoutineRunner* Runner(const engine::Ref<RoutineRunner>& r) {
    RoutineRunner* runner = r.Get();
    if (!runner) engine::Log::Error("FrameActionScheduler: the runner has been disposed");
    return runner;
}
} // namespace

void FrameActionScheduler::DoAction(std::vector<Action> actions) {
    // An empty list returns before the runner is looked up, so it starts no routine and logs
    // nothing even after Dispose.
    if (actions.empty()) return;
    if (RoutineRunner* r = Runner(m_Hoster)) r->StartRoutine(RoutineRunner::ActionOneByOne(std::move(actions)));
}

// An empty list is handed to the runner here too, unlike in DoAction.
void FrameActionScheduler::DoActionWithDelay(std::vector<Action> actions, float delay) {
    if (RoutineRunner* r = Runner(m_Hoster))
        r->StartRoutine(RoutineRunner::ActionOneByOneWithDelay(std::move(actions), delay));
}

void FrameActionScheduler::DoAction(engine::Routine routine) {
    if (RoutineRunner* r = Runner(m_Hoster)) r->StartRoutine(std::move(routine));
}

void FrameActionScheduler::QueueAction(const std::string& queueName, Action action) {
    if (RoutineRunner* r = Runner(m_Hoster)) r->AddActionToQueue(queueName, std::move(action));
}

void FrameActionScheduler::ImmediateAction(Action action) {
    if (RoutineRunner* r = Runner(m_Hoster)) r->AddActionToImmediate(std::move(action));
}

void FrameActionScheduler::ClearQueue(const std::string& queueName) {
    if (RoutineRunner* r = Runner(m_Hoster)) r->ClearQueue(queueName);
}

// Reads m_Hoster directly and not through Runner, so a second call finds null and does nothing,
// without logging an error.
void FrameActionScheduler::Dispose() {
    // The component goes at the end of a frame; called between frames it must not run in the next one.
    if (RoutineRunner* r = m_Hoster.Get()) {
        r->StopAllRoutines();
        r->SetEnabled(false);
        engine::Object::Destroy(r);
    }
}

void FrameActionScheduler::Bind(engine::lua::ClassBuilder<FrameActionScheduler>& c) {
    c.Constructor<>();
    c.Method("DoAction", engine::lua::Overload<void(std::vector<Action>)>(&FrameActionScheduler::DoAction));
    // A Lua function or coroutine runs as a routine on the runner, yielding the engine's waits.
    c.Method("DoAction", [](FrameActionScheduler& self, const engine::LuaRef& routine) {
        // Any other Lua type is refused here, before a routine is made from it or started.
        if (routine.Type() != LUA_TFUNCTION && routine.Type() != LUA_TTHREAD)
            throw std::invalid_argument("DoAction: a list of actions, a function or a coroutine expected");
        self.DoAction(engine::LuaRoutine(routine, {}));
    });
    c.Method("DoActionWithDelay", &FrameActionScheduler::DoActionWithDelay);
    c.Method("QueueAction", &FrameActionScheduler::QueueAction);
    c.Method("ImmediateAction", &FrameActionScheduler::ImmediateAction);
    c.Method("ClearQueue", &FrameActionScheduler::ClearQueue);
    c.Method("Dispose", &FrameActionScheduler::Dispose);
}
