/*
 * Keeps the list of started routines and resumes each one when its wait is over. Start takes over
 * the coroutine frame and runs it to its first wait; after that, each Run pass checks the routines
 * listed when it began and resumes those that are satisfied. Stopping and finishing only set
 * flags, and finished states leave the list at the end of a pass, so code running inside a routine
 * may start or stop others without disturbing the loop.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Component.h"

namespace engine {

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (auto& s : m_routines) {
        s->stopped = true;
        s->done = true;
    }
    // The list is emptied before the frames are destroyed, so destructors of coroutine locals that
    // call back into the scheduler find an empty list and not one being cleared.
    auto doomed = std::move(m_routines);
    m_routines.clear();
    doomed.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto s = std::make_shared<RoutineState>();
    s->handle = routine.Release();
    s->owner = Ref<Component>(owner);
    s->ownerRaw = owner;
    s->handle.promise().state = s.get();
    m_routines.push_back(s);
    Resume(s); // runs up to the first wait inside the call that starts it
    return RoutineHandle(s);
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (!h.IsValid()) return;
    auto& s = h.state();
    s->stopped = true;
    // A routine that stops itself is still executing; it runs on to its next suspension, where
    // Resume sees the flag and finishes it.
    if (!s->running) Finish(*s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& s : m_routines)
        if (s->ownerRaw == owner && !s->done) {
            s->stopped = true;
            if (!s->running) Finish(*s);
        }
}

void RoutineScheduler::Finish(RoutineState& s) {
    s.done = true;
    // The frame is freed when the list drops the state; a routine never frees itself while running.
}

bool RoutineScheduler::IsSatisfied(RoutineState& s, Pass pass) const {
    const RoutineWait& w = s.handle.promise().wait;
    const TimeState& t = Runtime::Get().time();
    using K = RoutineWait::Kind;
    // The two special passes wake only their own kind. Timed, conditional, child and async waits
    // are checked in the remaining pass.
    if (pass == Pass::AfterFixedStep) return w.kind == K::FixedStep;
    if (pass == Pass::EndOfFrame) return w.kind == K::EndOfFrame;
    switch (w.kind) {
    case K::None: return true;
    case K::NextFrame: return t.frameCount > w.frame;
    case K::EndOfFrame:
    case K::FixedStep: return false;
    // The small tolerance absorbs rounding: with a deadline of 2.5, a clock at 2.4999995 already
    // counts.
    case K::Seconds: return t.frameCount > w.frame && t.time + 1e-6 >= w.until;
    case K::RealSeconds: return t.frameCount > w.frame && Runtime::Get().RealTime() + 1e-6 >= w.until;
    case K::Until: return !w.condition || w.condition();
    case K::While: return !w.condition || !w.condition();
    // A child started by an await stands after its parent in the list, so when it ends during a
    // pass the parent notices in the next one.
    case K::Child: return !w.child || w.child->done;
    case K::Async: return !w.operation || w.operation->IsDone();
    }
    return true;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done || !s->handle) return;
    // Clears the old wait, and any condition or operation it holds, before the body runs and
    // stores a new one.
    s->handle.promise().wait = RoutineWait{};
    s->running = true;
    s->handle.resume();
    s->running = false;
    // Still readable after the body has ended, because the coroutine suspends at its final point
    // instead of freeing its frame.
    auto& p = s->handle.promise();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::Exception(std::string("Routine failed: ") + e.what());
        } catch (...) {
            Log::Exception("Routine failed: unknown exception");
        }
        p.error = nullptr;
        Finish(*s);
        return;
    }
    if (s->handle.done() || s->stopped) Finish(*s);
}

void RoutineScheduler::Run(Pass pass) {
    if (pass == Pass::AfterFixedStep) ++m_fixedSteps;
    // Routines started during this pass wait for the next one.
    std::vector<std::shared_ptr<RoutineState>> batch = m_routines;
    for (auto& s : batch) {
        if (s->done) continue;
        Component* owner = s->owner.Get();
        // Without a living owner on an object the routine ends here and is not resumed again.
        if (!owner || !owner->gameObject()) {
            Finish(*s);
            continue;
        }
        bool satisfied = false;
        try {
            satisfied = IsSatisfied(*s, pass);
        } catch (const std::exception& e) {
            Log::Exception(std::string("Routine wait condition failed: ") + e.what());
            Finish(*s);
            continue;
        }
        if (satisfied) Resume(s);
    }
    // The batch still holds its states here, so their frames are freed only when it goes out of
    // scope, or later if a handle keeps one.
    std::erase_if(m_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

} // namespace engine
