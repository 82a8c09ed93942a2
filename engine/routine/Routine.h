#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink(Component* self) {
//       for (;;) { co_await WaitForSeconds{0.5f}; ... }
//   }
//   component->StartRoutine(Blink(component));
//
// A routine runs synchronously up to its first co_await inside StartRoutine, like the engine's own
// routines; it stops when its component is destroyed or its object deactivated.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/lua/BindFwd.h"
#include "engine/runtime/AsyncOperation.h"

namespace engine {

struct RoutineState;

// The waits double as the values a Lua coroutine yields (see LuaRoutine.h).
struct NextFrame {};
struct WaitForEndOfFrame {
    static void Bind(lua::ClassBuilder<WaitForEndOfFrame>& c);
};
struct WaitForFixedUpdate {
    static void Bind(lua::ClassBuilder<WaitForFixedUpdate>& c);
};
struct WaitForSeconds {
    float seconds;
    static void Bind(lua::ClassBuilder<WaitForSeconds>& c);
};
struct WaitForSecondsRealtime {
    float seconds;
    static void Bind(lua::ClassBuilder<WaitForSecondsRealtime>& c);
};
struct WaitUntil {
    std::function<bool()> condition;
    static void Bind(lua::ClassBuilder<WaitUntil>& c);
};
struct WaitWhile {
    std::function<bool()> condition;
    static void Bind(lua::ClassBuilder<WaitWhile>& c);
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, EndOfFrame, FixedStep, Seconds, RealSeconds, Until, While, Child, Async };
    Kind kind = Kind::None;
    int frame = 0;
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> child;
    std::shared_ptr<AsyncOperation> operation;
    int fixedStep = 0;
};

class Routine;

// A started routine; compare, stop and await it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : m_state(std::move(s)) {}
    bool IsValid() const { return m_state != nullptr; }
    bool IsDone() const;
    const std::shared_ptr<RoutineState>& state() const { return m_state; }
    bool operator==(const RoutineHandle& o) const { return m_state == o.m_state; }

    static void Bind(lua::ClassBuilder<RoutineHandle>& c);

private:
    std::shared_ptr<RoutineState> m_state;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            promise_type* promise;
            RoutineWait wait;
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) noexcept { promise->wait = std::move(wait); }
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitForEndOfFrame);
        Awaiter await_transform(WaitForFixedUpdate);
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(WaitUntil w);
        Awaiter await_transform(WaitWhile w);
        Awaiter await_transform(RoutineHandle h);
        Awaiter await_transform(Routine&& child); // starts the child on the same owner and waits for it
        Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op> &&
                                                     !std::is_same_v<Op, AsyncOperation>>>
        Awaiter await_transform(std::shared_ptr<Op> op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(std::move(op)));
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(m_handle); }
    std::coroutine_handle<promise_type> Release() {
        auto h = m_handle;
        m_handle = nullptr;
        return h;
    }

    // A routine that runs a plain function once, for callers that have no coroutine of their own.
    static Routine FromAction(std::function<void()> action);

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> m_handle;
};

} // namespace engine
