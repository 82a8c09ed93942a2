/*
 * Turns each co_await inside a Routine into a RoutineWait and manages ownership of the coroutine
 * frame. An await_transform overload records what to wait for, stamped with the current clock
 * where that matters, and the awaiter stores it in the promise on suspension, where
 * RoutineScheduler reads it. Overloads that can tell the wait is already over mark it ready, and
 * the routine then runs on without suspending.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// An empty handle counts as done, so waiting for a routine that never started does not block.
bool RoutineHandle::IsDone() const { return !m_state || m_state->done; }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

// The action runs at the first resume, not when this is called. It is taken by value so that the
// coroutine frame keeps it until then.
Routine Routine::FromAction(std::function<void()> action) {
    action();
    co_return;
}

namespace {
using Awaiter = Routine::promise_type::Awaiter;
const TimeState& Clock() { return Runtime::Get().time(); }
} // namespace

Awaiter Routine::promise_type::await_transform(NextFrame) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    w.frame = Clock().frameCount;
    return {this, std::move(w)};
}

Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::EndOfFrame;
    return {this, std::move(w)};
}

Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::FixedStep;
    return {this, std::move(w)};
}

// The deadline is fixed now: awaiting 0.5 seconds at time 2.0 gives 2.5. The frame is stored too,
// so that even a wait of 0 seconds lasts until a later frame.
Awaiter Routine::promise_type::await_transform(WaitForSeconds s) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    w.until = Clock().time + s.seconds;
    w.frame = Clock().frameCount;
    return {this, std::move(w)};
}

Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime s) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = Runtime::Get().RealTime() + s.seconds;
    w.frame = Clock().frameCount;
    return {this, std::move(w)};
}

Awaiter Routine::promise_type::await_transform(WaitUntil u) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.condition = std::move(u.condition);
    bool ready = !w.condition || w.condition();
    return {this, std::move(w), ready};
}

Awaiter Routine::promise_type::await_transform(WaitWhile u) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::While;
    w.condition = std::move(u.condition);
    bool ready = !w.condition || !w.condition();
    return {this, std::move(w), ready};
}

Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Child;
    w.child = h.state();
    bool ready = !w.child || w.child->done;
    return {this, std::move(w), ready};
}

Awaiter Routine::promise_type::await_transform(Routine&& child) {
    // The state is set by RoutineScheduler::Start before the body first runs. If the owner is gone
    // the child is not started, and the empty handle lets the parent continue at once. A child
    // that ends without waiting is already done when Start returns, so the parent does not suspend
    // either.
    Component* owner = state ? state->owner.Get() : nullptr;
    RoutineHandle h;
    if (owner) h = Runtime::Get().Routines().Start(owner, std::move(child));
    return await_transform(h);
}

Awaiter Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Async;
    w.operation = std::move(op);
    bool ready = !w.operation || w.operation->IsDone();
    return {this, std::move(w), ready};
}

} // namespace engine
