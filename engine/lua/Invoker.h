/*
 * MakeStatic and MakeMethod take a callable's signature apart at compile time, pick one of three
 * thunks and store the callable in a Candidate beside the thunk's Invoke and Score. Score rates
 * the Lua arguments through Match, while Invoke converts them into a tuple of Arg objects that
 * outlives the call, so references passed to C++ stay valid until the results are pushed. Layout
 * gives the position of each parameter and the argument limits; ScoreEach counts positions on its
 * own and has to agree with it.
 */
#pragma once
// Turns C++ callables into overload candidates: reads each parameter from Lua with Stack<T>, calls, pushes the
// result and then every out parameter, and turns a C++ exception into a Lua error.
//
// Parameters: a non-const lvalue reference to anything but an engine object (int&, std::string&, Vector3&)
// is an out parameter: it takes no Lua argument, starts default-constructed and comes back as an extra result
// after the function's own. For in-out values, bind a lambda that takes the value and answers a std::tuple.
// Trailing parameters that accept nil (std::optional, pointers, handles, callbacks) may be left out.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Candidate.h"
#include "engine/lua/Stack.h"

namespace engine::lua {

// Carries a parameter pack as an empty value, so that a function template can deduce P... from an
// argument.
template <class... T>
struct TypeList {};

template <class R, class... P>
struct FreeTraits {
    using Ret = R;
    using Params = TypeList<P...>;
    static constexpr bool IS_MEMBER = false;
};
template <class R, class C, class... P>
struct MemberTraits {
    using Ret = R;
    using Params = TypeList<P...>;
    using Class = C;
    static constexpr bool IS_MEMBER = true;
};

// A lambda's call operator is a member function, but these traits derive from FreeTraits, so
// IS_MEMBER is false and its class is dropped. A generic lambda or an overloaded call operator has
// no single address to inspect and does not compile here.
template <class F>
struct FunctorTraits;
// const and noexcept are part of the function type, so each combination needs its own
// specialization.
#define ENGINE_LUA_FUNCTOR_TRAITS(QUALIFIERS)                                                                  \
    template <class R, class C, class... P>                                                                   \
    struct FunctorTraits<R (C::*)(P...) QUALIFIERS> : FreeTraits<R, P...> {};
ENGINE_LUA_FUNCTOR_TRAITS()
ENGINE_LUA_FUNCTOR_TRAITS(const)
ENGINE_LUA_FUNCTOR_TRAITS(noexcept)
ENGINE_LUA_FUNCTOR_TRAITS(const noexcept)
#undef ENGINE_LUA_FUNCTOR_TRAITS

template <class F>
struct CallableTraits : FunctorTraits<decltype(&F::operator())> {};
template <class R, class... P>
struct CallableTraits<R (*)(P...)> : FreeTraits<R, P...> {};
template <class R, class... P>
struct CallableTraits<R (*)(P...) noexcept> : FreeTraits<R, P...> {};
// Params leaves out the object, which MemberThunk reads separately. Methods qualified with &&
// match none of these forms and cannot be bound.
#define ENGINE_LUA_MEMBER_TRAITS(QUALIFIERS)                                                                   \
    template <class R, class C, class... P>                                                                   \
    struct CallableTraits<R (C::*)(P...) QUALIFIERS> : MemberTraits<R, C, P...> {};
ENGINE_LUA_MEMBER_TRAITS()
ENGINE_LUA_MEMBER_TRAITS(const)
ENGINE_LUA_MEMBER_TRAITS(noexcept)
ENGINE_LUA_MEMBER_TRAITS(const noexcept)
ENGINE_LUA_MEMBER_TRAITS(&)
ENGINE_LUA_MEMBER_TRAITS(const&)
#undef ENGINE_LUA_MEMBER_TRAITS

template <class P>
using StackFor = Stack<std::remove_cvref_t<P>>;

// For (int, std::string&, std::optional<int>) the string is an out parameter, so POS is {0, 1, 1,
// 2}, IN is 2 and MIN is 1.
template <class... P>
struct Layout {
    static constexpr std::size_t N = sizeof...(P);
    // The extra element keeps the arrays non-empty for a callable without parameters.
    static constexpr std::array<bool, N + 1> OUT{IS_OUT<P>..., false};
    static constexpr std::array<bool, N + 1> NIL{StackFor<P>::NILABLE..., false};
    // The position of each parameter among the Lua arguments (out parameters take none).
    static constexpr std::array<int, N + 1> POS = [] {
        std::array<int, N + 1> a{};
        int k = 0;
        for (std::size_t i = 0; i < N; ++i) {
            a[i] = k;
            if (!OUT[i]) ++k;
        }
        a[N] = k;
        return a;
    }();
    static constexpr int IN = POS[N];
    // One past the last required argument, not a count of required ones: (std::optional<int>, int)
    // gives 2, since the first can be nil but not left out.
    static constexpr int MIN = [] {
        int m = 0;
        for (std::size_t i = 0; i < N; ++i)
            if (!OUT[i] && !NIL[i]) m = POS[i] + 1;
        return m;
    }();
};

// Holds one converted argument for the length of the call. Take may hand out a reference into
// held, so the Arg must outlive the callable's use of it.
template <class P, bool Out>
struct Arg {
    static_assert(!std::is_rvalue_reference_v<P>, "rvalue reference parameters cannot be bound");
    using S = StackFor<P>;
    typename S::Held held;
    Arg(lua_State* L, int idx) : held(S::Get(L, idx)) {}
    decltype(auto) Take() {
        // A by-value parameter whose held type is the same is moved out, which saves a copy but
        // means Take may be used just once per Arg. Other cases go through Deref.
        if constexpr (!std::is_reference_v<P> && std::is_same_v<typename S::Held, std::remove_cv_t<P>>)
            return std::move(held);
        else
            return S::Deref(held);
    }
    int PushBack(lua_State*) { return 0; }
};
// An out parameter reads nothing from Lua, so the index is ignored. The callable writes into
// value, which starts value-initialized (0 for an int), and PushBack pushes that same storage
// afterwards.
template <class P>
struct Arg<P, true> {
    std::remove_cvref_t<P> value{};
    Arg(lua_State*, int) {}
    std::remove_cvref_t<P>& Take() { return value; }
    int PushBack(lua_State* L) { return PushResult(L, value); }
};

// The receiver of a free function bound as a method: its first parameter (T&, const T&, T*, Ref<T>,
// std::shared_ptr<T>).
template <class S, class D = std::remove_cvref_t<S>>
struct SelfArg {
    using X = std::remove_cv_t<D>;
    X* p;
    SelfArg(lua_State* L, int idx) : p(CheckInstance<X>(L, idx)) {}
    X& Value() { return *p; }
};
// The specializations match on D, which is S without reference and const, so a receiver declared
// `const std::shared_ptr<T>&` still selects the shared_ptr form.
template <class S, class X>
struct SelfArg<S, X*> {
    std::remove_cv_t<X>* p;
    SelfArg(lua_State* L, int idx) : p(CheckInstance<std::remove_cv_t<X>>(L, idx)) {}
    std::remove_cv_t<X>* Value() { return p; }
};
template <class S, class X>
struct SelfArg<S, engine::Ref<X>> {
    engine::Ref<X> r;
    SelfArg(lua_State* L, int idx) : r(CheckInstance<X>(L, idx)) {}
    engine::Ref<X>& Value() { return r; }
};
template <class S, class X>
struct SelfArg<S, std::shared_ptr<X>> {
    std::shared_ptr<X> sp;
    SelfArg(lua_State* L, int idx) : sp(Stack<std::shared_ptr<X>>::Get(L, idx)) {
        // An empty pointer is refused here, before the callable could run without a receiver.
        if (!sp) TypeError(L, idx, ExpectedName<std::remove_cv_t<X>>(L).c_str());
    }
    std::shared_ptr<X>& Value() { return sp; }
};

// Answers -1 when a parameter does not fit, else the sum of the match scores. With (int,
// std::optional<int>) and n = 1, the int adds its score and the missing optional adds nothing. A
// result of 0 is still a match, for instance when every parameter is nilable and left out. Surplus
// arguments are not looked at; maxArgs in the Candidate carries that limit.
template <class... P>
int ScoreEach(lua_State* L, int first, int n) {
    int total = 0;
    int k = 0;
    bool ok = true;
    auto one = [&]<class Q>() {
        // Out parameters leave k alone, just as they do not advance Layout::POS.
        if constexpr (!IS_OUT<Q>) {
            if (!ok) return;
            int idx = first + k;
            ++k;
            // k has already been advanced, so it is the 1-based number of this argument and can be
            // compared with n directly.
            if (k <= n) {
                int s = StackFor<Q>::Match(L, idx);
                if (s <= 0) ok = false;
                else total += s;
            } else if (!StackFor<Q>::NILABLE) {
                ok = false;
            }
        }
    };
    (one.template operator()<P>(), ...);
    return ok ? total : -1;
}

template <class... P>
int ScoreParams([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, int n) {
    // With no parameters there is nothing to match, so only an empty argument list is accepted.
    if constexpr (sizeof...(P) == 0) {
        return n == 0 ? 0 : -1;
    } else {
        return ScoreEach<P...>(L, first, n);
    }
}

template <class Tuple, std::size_t... I>
int PushOuts([[maybe_unused]] lua_State* L, [[maybe_unused]] Tuple& args, std::index_sequence<I...>) {
    // The fold runs left to right, so out values land on the stack in declaration order; ordinary
    // parameters add 0.
    int n = 0;
    ((n += std::get<I>(args).PushBack(L)), ...);
    return n;
}

// Calls and pushes the result (when not void) followed by the out parameters.
template <class R, class Call, class Tuple, std::size_t... I>
int CallAndPush(lua_State* L, Call&& call, Tuple& args, std::index_sequence<I...> seq) {
    if constexpr (std::is_void_v<R>) {
        call();
        return PushOuts(L, args, seq);
    } else {
        // decltype(auto) keeps a returned reference a reference instead of copying the object.
        decltype(auto) result = call();
        int n;
        // A reference is passed on as an lvalue, because moving from it would empty an object that
        // C++ still owns. A value belongs to this function and can be moved.
        if constexpr (std::is_reference_v<decltype(result)>) n = PushResult(L, result);
        else n = PushResult(L, std::move(result));
        // The result was pushed in an earlier statement, so it lies below the out parameters.
        return n + PushOuts(L, args, seq);
    }
}

// data must point to an F; CandidateOf ensures this by storing the same decayed type that the
// thunk is built with.
template <class F, class R, class... P>
struct StaticThunk {
    using Lay = Layout<P...>;
    static int Invoke(lua_State* L, void* data, int base) {
        return Guard(L, [&] { return Run(L, *static_cast<F*>(data), base, std::index_sequence_for<P...>{}); });
    }
    template <std::size_t... I>
    static int Run(lua_State* L, F& f, [[maybe_unused]] int base, std::index_sequence<I...> seq) {
        // Braces fix the evaluation order from left to right, and every argument is converted
        // before the callable starts.
        std::tuple<Arg<P>...> args{Arg<P>(L, base + Lay::POS[I])...};
        return CallAndPush<R>(
            L, [&]() -> decltype(auto) { return std::invoke(f, std::get<I>(args).Take()...); }, args, seq);
    }
    static int Score(lua_State* L, int base, int n) { return ScoreParams<P...>(L, base, n); }
};

// The receiver sits at base and the arguments follow: with base 1, a method taking (int, float)
// reads its object at 1 and its arguments at 2 and 3.
template <class T, class F, class R, class... P>
struct MemberThunk {
    using Lay = Layout<P...>;
    static int Invoke(lua_State* L, void* data, int base) {
        return Guard(L, [&] { return Run(L, *static_cast<F*>(data), base, std::index_sequence_for<P...>{}); });
    }
    template <std::size_t... I>
    static int Run(lua_State* L, F& f, [[maybe_unused]] int base, std::index_sequence<I...> seq) {
        // Read before the arguments, so a wrong receiver is reported first.
        T* self = CheckInstance<T>(L, base);
        std::tuple<Arg<P>...> args{Arg<P>(L, base + 1 + Lay::POS[I])...};
        return CallAndPush<R>(
            L, [&]() -> decltype(auto) { return std::invoke(f, self, std::get<I>(args).Take()...); }, args, seq);
    }
    // Scoring starts after the receiver, so n must not count it.
    static int Score(lua_State* L, int base, int n) { return ScoreParams<P...>(L, base + 1, n); }
};

// S is split from P..., which keeps the receiver out of Layout and therefore out of the argument
// limits.
template <class F, class R, class S, class... P>
struct FreeMethodThunk {
    using Lay = Layout<P...>;
    static int Invoke(lua_State* L, void* data, int base) {
        return Guard(L, [&] { return Run(L, *static_cast<F*>(data), base, std::index_sequence_for<P...>{}); });
    }
    template <std::size_t... I>
    static int Run(lua_State* L, F& f, [[maybe_unused]] int base, std::index_sequence<I...> seq) {
        // Stays in scope through the call and the pushing of results, so a shared_ptr receiver
        // keeps its object alive that long.
        SelfArg<S> self(L, base);
        std::tuple<Arg<P>...> args{Arg<P>(L, base + 1 + Lay::POS[I])...};
        return CallAndPush<R>(
            L, [&]() -> decltype(auto) { return std::invoke(f, self.Value(), std::get<I>(args).Take()...); },
            args, seq);
    }
    static int Score(lua_State* L, int base, int n) { return ScoreParams<P...>(L, base + 1, n); }
};

template <class Thunk, int MIN, int MAX, class F>
Candidate CandidateOf(F&& f) {
    Candidate c;
    c.invoke = &Thunk::Invoke;
    c.score = &Thunk::Score;
    c.minArgs = MIN;
    c.maxArgs = MAX;
    // The shared pointer remembers how to destroy the concrete callable although the Candidate
    // handles it through an untyped pointer.
    c.data = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    return c;
}

template <class F, class R, class... P>
Candidate StaticCandidate(F&& f, TypeList<P...>) {
    using Th = StaticThunk<std::decay_t<F>, R, P...>;
    return CandidateOf<Th, Layout<P...>::MIN, Layout<P...>::IN>(std::forward<F>(f));
}

template <class T, class F, class R, class... P>
Candidate MemberCandidate(F&& f, TypeList<P...>) {
    using Th = MemberThunk<T, std::decay_t<F>, R, P...>;
    return CandidateOf<Th, Layout<P...>::MIN, Layout<P...>::IN>(std::forward<F>(f));
}

// Deduction peels the receiver off the list: void(T&, int, std::optional<int>) gets a minimum of 1
// and a maximum of 2.
template <class F, class R, class S, class... P>
Candidate FreeMethodCandidate(F&& f, TypeList<S, P...>) {
    using Th = FreeMethodThunk<std::decay_t<F>, R, S, P...>;
    return CandidateOf<Th, Layout<P...>::MIN, Layout<P...>::IN>(std::forward<F>(f));
}

// A function without receiver: a static function, a constructor, a metamethod or a pushed callable.
template <class F>
Candidate MakeStatic(F f) {
    using Tr = CallableTraits<F>;
    static_assert(!Tr::IS_MEMBER, "a member function needs an object: bind it as a method");
    return StaticCandidate<F, typename Tr::Ret>(std::move(f), typename Tr::Params{});
}

template <class... P>
inline constexpr bool HAS_RECEIVER = sizeof...(P) > 0;

// A method of T: a member function of T (or of a base of T), or a callable whose first parameter is the
// receiver (T&, const T&, T*, Ref<T>, std::shared_ptr<T>), which is how extension methods are written.
template <class T, class F>
Candidate MakeMethod(F f) {
    using Tr = CallableTraits<F>;
    if constexpr (Tr::IS_MEMBER) {
        // T itself passes this test too. For an inherited method, std::invoke converts the T
        // pointer to the base.
        static_assert(std::is_base_of_v<typename Tr::Class, T>, "a member function of another class");
        return MemberCandidate<T, F, typename Tr::Ret>(std::move(f), typename Tr::Params{});
    } else {
        // A lambda called on the spot, used only to name the pack P... inside Params.
        return [&]<class... P>(TypeList<P...>) {
            static_assert(HAS_RECEIVER<P...>, "a method callable takes its receiver as first parameter");
            return FreeMethodCandidate<F, typename Tr::Ret>(std::move(f), TypeList<P...>{});
        }(typename Tr::Params{});
    }
}

// The callable becomes a list of one candidate, so its arguments are read by the same thunk code
// as those of bound functions.
template <class F>
void PushFunction(lua_State* L, F callable, const char* name) {
    std::vector<Candidate> candidates;
    candidates.push_back(MakeStatic(std::move(callable)));
    PushCandidates(L, name, std::move(candidates), EntryKind::Plain);
}

// Picks one overload of a member pointer or function pointer by its signature:
//   c.Method("Play", engine::lua::Overload<void(int)>(&Player::Play));
template <class Sig, class C>
constexpr auto Overload(Sig C::*member) {
    // Sig is the whole function type, qualifiers included: Overload<int() const> selects the const
    // version of a method.
    return member;
}
// Serves free functions and static member functions, whose addresses are ordinary function
// pointers.
template <class Sig>
constexpr Sig* Overload(Sig* function) {
    return function;
}

} // namespace engine::lua
