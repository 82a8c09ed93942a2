#pragma once
// A value that arrives later, or the reason it never will: Promise<T> and Promise<void>.
//
//   Promise<int> p([](auto resolve, auto reject) { ... resolve(42); });
//   p.Then([](int v) { return v * 2; })             // a value, or a promise of one, or nothing
//    .Then([](int v) { return Load(v); })             // Load answers a Promise<Texture>
//    .Catch([](const PromiseError& e) { ... })       // a rejection further up ends here
//    .Done();
//
// Settling: Resolve and Reject may be called from any thread; each promise settles once (later calls do
// nothing). Called on the main thread (the thread running the frame loop) a promise settles at once and its
// callbacks run inside the call. Called on another thread, the settlement is queued on the runtime's
// main-thread queue and happens at the start of the next frame, so callbacks only ever run on the main
// thread. Promises are made and chained (Then, Catch, ...) on the main thread, where they learn which runtime
// to settle through; a callback added to a settled promise runs at once. Without a runtime a promise settles
// at once on whatever thread settles it.
//
// Lifetime: a promise's handlers hold it by a plain pointer (they run only while it settles, or at once when
// added to a settled one), so a pending promise that nobody holds any more is freed with its callbacks.
//
// Errors: a callback that throws rejects the promise it feeds. A rejection that reaches the end of a chain
// with nobody to handle it is reported once the last handle on that promise is gone (logged as an error by
// default, see PromiseDispatcher), as is a rejection reaching Done without a rejection handler.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/promise/PromiseDispatcher.h"
#include "engine/promise/PromiseError.h"

namespace engine {

template <class T>
class Promise;
template <>
class Promise<void>;

namespace detail {

class PromiseStateBase {
public:
    enum class Status { Pending, Resolved, Rejected };

    PromiseStateBase() : link(PromiseDispatcher::CurrentLink()) {}
    ~PromiseStateBase() {
        if (status == Status::Rejected && !handled) PromiseDispatcher::ReportUnhandled(error);
    }
    PromiseStateBase(const PromiseStateBase&) = delete;
    PromiseStateBase& operator=(const PromiseStateBase&) = delete;

    // Runs the handler once the promise has settled (now, when it already has).
    void AddHandler(std::function<void()> handler) {
        handled = true;
        if (status != Status::Pending)
            handler();
        else
            handlers.push_back(std::move(handler));
    }
    void SettleRejected(PromiseError e) {
        if (status != Status::Pending) return;
        error = std::move(e);
        status = Status::Rejected;
        RunHandlers();
    }
    void RunHandlers() {
        auto run = std::move(handlers);
        handlers.clear();
        for (auto& h : run) h();
    }
    // The first caller wins the right to settle, whatever thread it is on.
    bool Claim() { return !claimed.exchange(true); }

    Status status = Status::Pending; // main thread only, like the fields below
    PromiseError error;
    std::vector<std::function<void()>> handlers;
    bool handled = false;
    std::atomic<bool> claimed{false};
    std::shared_ptr<PromiseDispatcher::Link> link;
};

template <class T>
class PromiseState : public PromiseStateBase {
public:
    void SettleResolved(T v) {
        if (status != Status::Pending) return;
        value.emplace(std::move(v));
        status = Status::Resolved;
        RunHandlers();
    }
    std::optional<T> value;
};

template <>
class PromiseState<void> : public PromiseStateBase {
public:
    void SettleResolved() {
        if (status != Status::Pending) return;
        status = Status::Resolved;
        RunHandlers();
    }
};

template <class R>
struct PromiseResult {
    using type = R;
    static constexpr bool isPromise = false;
};
template <class U>
struct PromiseResult<Promise<U>> {
    using type = U;
    static constexpr bool isPromise = true;
};

// What a callback of type F called with Args gives: R itself, or U for a Promise<U>.
template <class F, class... Args>
using CallbackValue = typename PromiseResult<std::invoke_result_t<F&, Args...>>::type;

// Settles target with the outcome of f(args...): the value it returns, nothing, or the promise it returns;
// what f throws rejects target.
template <class U, class F, class... Args>
void SettleWith(const Promise<U>& target, F& f, Args&&... args) {
    using R = std::invoke_result_t<F&, Args...>;
    try {
        if constexpr (std::is_void_v<R>) {
            static_assert(std::is_void_v<U>, "a callback that returns nothing continues with a Promise<void>");
            std::invoke(f, std::forward<Args>(args)...);
            target.Resolve();
        } else if constexpr (PromiseResult<R>::isPromise) {
            R inner = std::invoke(f, std::forward<Args>(args)...);
            inner.Forward(target);
        } else {
            target.Resolve(std::invoke(f, std::forward<Args>(args)...));
        }
    } catch (...) {
        target.Reject(PromiseError::FromCurrentException());
    }
}

// Resolves target from src: with src's value, or with nothing when target is a Promise<void>.
template <class T, class U> void ResolveFrom(const PromiseState<T>* src, const Promise<U>& target) {
    if constexpr (std::is_void_v<U>)
        target.Resolve();
    else
        target.Resolve(*src->value);
}

// Settles target as src has settled.
template <class T, class U> void PassOn(const PromiseState<T>* src, const Promise<U>& target) {
    if (src->status == PromiseStateBase::Status::Resolved)
        ResolveFrom(src, target);
    else
        target.Reject(src->error);
}

// SettleWith with f called on src's value (on nothing for a Promise<void>).
template <class T, class U, class F> void SettleWithValue(const PromiseState<T>* src, const Promise<U>& target, F& f) {
    if constexpr (std::is_void_v<T>)
        SettleWith(target, f);
    else
        SettleWith(target, f, static_cast<const T&>(*src->value));
}

// The chaining calls of Promise<T> and Promise<void>, on the state of the promise they are called on.

template <class U, class T, class F> Promise<U> ThenOn(PromiseState<T>& state, F onResolved) {
    Promise<U> result;
    auto* src = &state;
    state.AddHandler([src, result, f = std::move(onResolved)]() mutable {
        if (src->status == PromiseStateBase::Status::Resolved)
            SettleWithValue(src, result, f);
        else
            result.Reject(src->error);
    });
    return result;
}

template <class U, class T, class F, class G> Promise<U> ThenOn(PromiseState<T>& state, F onResolved, G onRejected) {
    Promise<U> result;
    auto* src = &state;
    state.AddHandler([src, result, f = std::move(onResolved), g = std::move(onRejected)]() mutable {
        if (src->status == PromiseStateBase::Status::Resolved)
            SettleWithValue(src, result, f);
        else
            SettleWith(result, g, static_cast<const PromiseError&>(src->error));
    });
    return result;
}

// A value passes through to a Promise<U> of the same kind (or resolves a Promise<void> with nothing).
template <class U, class T, class F> Promise<U> CatchOn(PromiseState<T>& state, F onRejected) {
    Promise<U> result;
    auto* src = &state;
    state.AddHandler([src, result, f = std::move(onRejected)]() mutable {
        if (src->status == PromiseStateBase::Status::Resolved)
            ResolveFrom(src, result);
        else
            SettleWith(result, f, static_cast<const PromiseError&>(src->error));
    });
    return result;
}

template <class T, class F> Promise<T> FinallyOn(PromiseState<T>& state, F f) {
    Promise<T> result;
    auto* src = &state;
    state.AddHandler([src, result, f = std::move(f)]() mutable {
        try {
            f();
        } catch (...) {
            result.Reject(PromiseError::FromCurrentException());
            return;
        }
        PassOn(src, result);
    });
    return result;
}

template <class T, class OnResolved>
void DoneOn(PromiseState<T>& state, OnResolved onResolved, std::function<void(const PromiseError&)> onRejected) {
    auto* src = &state;
    state.AddHandler([src, onResolved = std::move(onResolved), onRejected = std::move(onRejected)] {
        try {
            if (src->status == PromiseStateBase::Status::Resolved) {
                if constexpr (std::is_void_v<T>) {
                    if (onResolved) onResolved();
                } else {
                    if (onResolved) onResolved(*src->value);
                }
            } else if (onRejected) {
                onRejected(src->error);
            } else {
                PromiseDispatcher::ReportUnhandled(src->error);
            }
        } catch (...) {
            PromiseDispatcher::ReportUnhandled(PromiseError::FromCurrentException());
        }
    });
}

template <class T> Promise<T> RaceOf(const std::vector<Promise<T>>& promises) {
    Promise<T> result;
    if (promises.empty()) {
        result.Reject(PromiseError("Race needs at least one promise"));
        return result;
    }
    for (auto& p : promises)
        p.Forward(result);
    return result;
}

} // namespace detail

template <class T>
class Promise {
public:
    using Resolver = std::function<void(T)>;
    using Rejecter = std::function<void(PromiseError)>;
    using Value = T;

    // A pending promise, settled later through Resolve or Reject.
    Promise() : m_state(std::make_shared<detail::PromiseState<T>>()) {}
    // Runs body(resolve, reject) at once; what the body throws rejects the promise.
    template <class F>
        requires std::invocable<F&, Resolver, Rejecter>
    explicit Promise(F body) : Promise() {
        try {
            body(Resolver([*this](T v) { Resolve(std::move(v)); }),
                 Rejecter([*this](PromiseError e) { Reject(std::move(e)); }));
        } catch (...) {
            Reject(PromiseError::FromCurrentException());
        }
    }

    static Promise Resolved(T value) {
        Promise p;
        p.Resolve(std::move(value));
        return p;
    }
    static Promise Rejected(PromiseError error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }

    void Resolve(T value) const {
        if (!m_state->Claim()) return;
        auto s = m_state;
        PromiseDispatcher::Dispatch(s->link, [s, v = std::move(value)]() mutable { s->SettleResolved(std::move(v)); });
    }
    void Reject(PromiseError error) const {
        if (!m_state->Claim()) return;
        auto s = m_state;
        PromiseDispatcher::Dispatch(s->link, [s, e = std::move(error)]() mutable { s->SettleRejected(std::move(e)); });
    }

    bool IsPending() const { return m_state->status == Status::Pending; }
    bool IsResolved() const { return m_state->status == Status::Resolved; }
    bool IsRejected() const { return m_state->status == Status::Rejected; }
    // The value once resolved; null before.
    const T* value() const { return m_state->value ? &*m_state->value : nullptr; }
    // The reason once rejected.
    const PromiseError* error() const { return IsRejected() ? &m_state->error : nullptr; }

    // onResolved(value) gives a value, a promise of one, or nothing; a rejection passes on untouched.
    template <class F>
    auto Then(F onResolved) const -> Promise<detail::CallbackValue<F, const T&>> {
        return detail::ThenOn<detail::CallbackValue<F, const T&>>(*m_state, std::move(onResolved));
    }
    // As above, and onRejected(error) handles a rejection with the same kind of result.
    template <class F, class G>
    auto Then(F onResolved, G onRejected) const -> Promise<detail::CallbackValue<F, const T&>> {
        using U = detail::CallbackValue<F, const T&>;
        static_assert(std::is_same_v<U, detail::CallbackValue<G, const PromiseError&>>,
                      "both callbacks of Then must continue with the same kind of value");
        return detail::ThenOn<U>(*m_state, std::move(onResolved), std::move(onRejected));
    }

    // A handler that returns nothing ends the chain's value: the result is a Promise<void> that resolves
    // once the error is handled (or when there was none). A handler that returns a T (or a Promise<T>)
    // recovers: the result resolves with the value, or with the recovered one.
    template <class F>
    auto Catch(F onRejected) const {
        using R = detail::CallbackValue<F, const PromiseError&>;
        if constexpr (std::is_void_v<R>) {
            return detail::CatchOn<void>(*m_state, std::move(onRejected));
        } else {
            static_assert(std::is_convertible_v<R, T>, "a recovering Catch gives the promise's own kind of value");
            return detail::CatchOn<T>(*m_state, std::move(onRejected));
        }
    }

    // Runs f however the promise settles and passes the outcome on; what f throws rejects the result.
    template <class F> Promise Finally(F f) const { return detail::FinallyOn(*m_state, std::move(f)); }

    // Ends a chain. A rejection without onRejected, or anything thrown by the callbacks, is reported as
    // unhandled.
    void Done(std::function<void(const T&)> onResolved = {},
              std::function<void(const PromiseError&)> onRejected = {}) const {
        detail::DoneOn(*m_state, std::move(onResolved), std::move(onRejected));
    }

    // Settles target as this promise settles.
    void Forward(const Promise& target) const {
        auto* src = m_state.get();
        m_state->AddHandler([src, target] { detail::PassOn(src, target); });
    }

    // Resolves with every value, in the order given, once all have resolved; rejects with the first
    // rejection. No promises resolve at once with none.
    static Promise<std::vector<T>> All(const std::vector<Promise>& promises) {
        Promise<std::vector<T>> result;
        if (promises.empty()) {
            result.Resolve({});
            return result;
        }
        struct Gather {
            std::vector<std::optional<T>> values;
            std::size_t remaining;
        };
        auto gather = std::make_shared<Gather>(Gather{std::vector<std::optional<T>>(promises.size()), promises.size()});
        for (std::size_t i = 0; i < promises.size(); ++i) {
            auto* src = promises[i].m_state.get();
            src->AddHandler([src, gather, result, i] {
                if (!result.IsPending()) return;
                if (src->status == Status::Rejected) {
                    result.Reject(src->error);
                    return;
                }
                gather->values[i] = *src->value;
                if (--gather->remaining == 0) {
                    std::vector<T> out;
                    out.reserve(gather->values.size());
                    for (auto& v : gather->values) out.push_back(std::move(*v));
                    result.Resolve(std::move(out));
                }
            });
        }
        return result;
    }

    // Settles as the first of the promises to settle; rejects when given none.
    static Promise Race(const std::vector<Promise>& promises) { return detail::RaceOf(promises); }

private:
    template <class>
    friend class Promise;
    using Status = detail::PromiseStateBase::Status;
    std::shared_ptr<detail::PromiseState<T>> m_state;
};

template <>
class Promise<void> {
public:
    using Resolver = std::function<void()>;
    using Rejecter = std::function<void(PromiseError)>;
    using Value = void;

    Promise() : m_state(std::make_shared<detail::PromiseState<void>>()) {}
    template <class F>
        requires std::invocable<F&, Resolver, Rejecter>
    explicit Promise(F body) : Promise() {
        try {
            body(Resolver([*this] { Resolve(); }), Rejecter([*this](PromiseError e) { Reject(std::move(e)); }));
        } catch (...) {
            Reject(PromiseError::FromCurrentException());
        }
    }

    static Promise Resolved() {
        Promise p;
        p.Resolve();
        return p;
    }
    static Promise Rejected(PromiseError error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }

    void Resolve() const {
        if (!m_state->Claim()) return;
        auto s = m_state;
        PromiseDispatcher::Dispatch(s->link, [s] { s->SettleResolved(); });
    }
    void Reject(PromiseError error) const {
        if (!m_state->Claim()) return;
        auto s = m_state;
        PromiseDispatcher::Dispatch(s->link, [s, e = std::move(error)]() mutable { s->SettleRejected(std::move(e)); });
    }

    bool IsPending() const { return m_state->status == Status::Pending; }
    bool IsResolved() const { return m_state->status == Status::Resolved; }
    bool IsRejected() const { return m_state->status == Status::Rejected; }
    const PromiseError* error() const { return IsRejected() ? &m_state->error : nullptr; }

    template <class F>
    auto Then(F onResolved) const -> Promise<detail::CallbackValue<F>> {
        return detail::ThenOn<detail::CallbackValue<F>>(*m_state, std::move(onResolved));
    }
    template <class F, class G>
    auto Then(F onResolved, G onRejected) const -> Promise<detail::CallbackValue<F>> {
        using U = detail::CallbackValue<F>;
        static_assert(std::is_same_v<U, detail::CallbackValue<G, const PromiseError&>>,
                      "both callbacks of Then must continue with the same kind of value");
        return detail::ThenOn<U>(*m_state, std::move(onResolved), std::move(onRejected));
    }

    template <class F>
    Promise Catch(F onRejected) const {
        return detail::CatchOn<void>(*m_state, std::move(onRejected));
    }

    template <class F> Promise Finally(F f) const { return detail::FinallyOn(*m_state, std::move(f)); }

    void Done(std::function<void()> onResolved = {}, std::function<void(const PromiseError&)> onRejected = {}) const {
        detail::DoneOn(*m_state, std::move(onResolved), std::move(onRejected));
    }

    void Forward(const Promise& target) const {
        auto* src = m_state.get();
        m_state->AddHandler([src, target] { detail::PassOn(src, target); });
    }

    static Promise All(const std::vector<Promise>& promises) {
        Promise result;
        if (promises.empty()) {
            result.Resolve();
            return result;
        }
        auto remaining = std::make_shared<std::size_t>(promises.size());
        for (auto& p : promises) {
            auto* src = p.m_state.get();
            src->AddHandler([src, remaining, result] {
                if (!result.IsPending()) return;
                if (src->status == Status::Rejected)
                    result.Reject(src->error);
                else if (--*remaining == 0)
                    result.Resolve();
            });
        }
        return result;
    }

    static Promise Race(const std::vector<Promise>& promises) { return detail::RaceOf(promises); }

private:
    template <class>
    friend class Promise;
    using Status = detail::PromiseStateBase::Status;
    std::shared_ptr<detail::PromiseState<void>> m_state;
};

} // namespace engine
