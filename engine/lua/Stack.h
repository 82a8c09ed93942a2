/*
 * Converts values between C++ and Lua through one template, Stack<T>, chosen at compile time for
 * each type. Reading takes two steps: Get yields a Held, which is either the value itself or a
 * pointer into the userdata, and Deref turns that into what the callee takes, so the Held must
 * stay alive while the result is in use. Match scores a value without raising (0 no fit, 1 by
 * conversion or as nil, 2 a direct fit), while Get raises when the value does not fit. The detail
 * functions at the end build on this to call Lua functions and read tables from C++, turning Lua
 * errors into results or exceptions.
 */
#pragma once
// How C++ values cross into Lua and back: Stack<T> pushes a T, reads one (raising a Lua argument error that
// names the position and the expected type), and says how well a Lua value fits T (for overload choice).
//
//   bool                      boolean
//   integers, enums           integer; a float with an integral value is accepted; out of range is an error
//   float, double             number (for both, a string that reads as a number is accepted, as Lua does)
//   std::string               string, binary-safe (numbers are accepted and converted)
//   std::string_view, char*   string (valid while the argument stays on the stack)
//   std::optional<T>          nil for none
//   std::vector<T>            a list proxy (Count, Length, [i] from 0, Add, Clear ...) holding a copy;
//                             a Lua sequence (1-based table) or a list proxy is accepted
//   std::shared_ptr<vector>   a list proxy sharing the vector with C++
//   std::map/unordered_map    a table (copied both ways)
//   OrderedMap<K, V>          a map proxy (Count, m[key], Add, Remove, ContainsKey, TryGetValue, pairs in
//                             order) holding a copy; shared_ptr<OrderedMap> shares it (see MapView.h)
//   std::function<R(A...)>    a Lua function is wrapped as a delegate; pushing that delegate gives the same
//                             Lua function back; other callables are pushed as C functions
//   LuaRef/Function/Table     the referenced value
//   engine objects (T*, T&, Ref<T>, shared_ptr<T> for assets)
//                             userdata holding a handle, one per object; nil for null or destroyed
//   other registered classes  by value: a copy in userdata; by shared_ptr<T>: shared with C++
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/BindingContext.h"
#include "engine/lua/Box.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/OrderedMap.h"
#include "engine/lua/Protected.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine::lua {

// Declared ahead of its specializations because the templates below name each other; the primary
// template further down serves plain classes and engine objects.
template <class T>
struct Stack;
// The proxy and builder types are only named here. Their headers are included at the bottom, after
// Stack is complete, since they are written in terms of it.
template <class T>
class ListView;
template <class T>
class ClassBuilder;
// Defined in ListView.h.
template <class T>
void PushListView(lua_State* L, ListView<T> view, int pinIndex = 0);
template <class T>
const ClassInfo* ListClass(lua_State* L);
// Defined in MapView.h.
template <class K, class V>
class MapView;
// The default for pinIndex is given in this declaration, and C++ does not let the definition state
// it again.
template <class K, class V>
void PushMapView(lua_State* L, MapView<K, V> view, int pinIndex = 0);
struct Candidate;
// A non-const lvalue reference to anything but an engine object is an out parameter.
template <class P>
inline constexpr bool IS_OUT = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                               !std::is_base_of_v<engine::Object, std::remove_cvref_t<P>>;
// Defined in Invoker.h.
template <class F>
void PushFunction(lua_State* L, F callable, const char* name = "function");
// Out is worked out from P, so a specialization can treat out parameters apart: int& gives true,
// while int, const int& and a reference to an engine object give false.
template <class P, bool Out = IS_OUT<P>>
struct Arg;
template <class F>
Candidate MakeStatic(F f);
template <class T, class F>
Candidate MakeMethod(F f);

// Depends on its template parameter, so a static_assert in an if constexpr branch fires only when
// that branch is really instantiated for some type, not as soon as the template is parsed.
template <class>
inline constexpr bool ALWAYS_FALSE = false;

// Matches the bare type only: a const vector answers false, so callers strip const before asking.
template <class T>
inline constexpr bool IS_VECTOR = false;
template <class T, class A>
inline constexpr bool IS_VECTOR<std::vector<T, A>> = true;

template <class T>
inline constexpr bool IS_TUPLE = false;
template <class... T>
inline constexpr bool IS_TUPLE<std::tuple<T...>> = true;
// A pair counts as a tuple because std::apply unpacks both, which lets PushResult spread either
// into several Lua values.
template <class A, class B>
inline constexpr bool IS_TUPLE<std::pair<A, B>> = true;

// The Lua call never returns although it is declared to return int. Marking this noreturn lets the
// Get functions end with it and need no return value after it.
[[noreturn]] inline void TypeError(lua_State* L, int idx, const char* expected) {
    luaL_typeerror(L, idx, expected);
    __builtin_unreachable();
}
[[noreturn]] inline void ArgError(lua_State* L, int idx, const char* message) {
    luaL_argerror(L, idx, message);
    __builtin_unreachable();
}

// The script name of T in this interpreter, or its C++ name when it is not registered.
template <class T>
std::string ExpectedName(lua_State* L) {
    if (const ClassInfo* cls = BindingContext::From(L)->Find<T>()) return cls->name;
    return TypeName(typeid(T));
}

// The slow path of CastBox. An engine object is cast by its C++ runtime type; any other box is
// cast along the registered bases, from the box's class to T's. A T that is not registered in this
// interpreter therefore never matches a plain box.
template <class T>
T* CastBoxThroughBases(lua_State* L, BoxHeader* box) {
    if (box->kind == BoxKind::Object) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            engine::Object* object = static_cast<ObjectBox*>(box)->Get();
            return object ? dynamic_cast<T*>(object) : nullptr;
        } else {
            // An engine object box can never hold a T that does not derive from Object, so the
            // dynamic_cast is not even compiled for it.
            return nullptr;
        }
    }
    const ClassInfo* target = BindingContext::From(L)->Find<T>();
    if (!target) return nullptr;
    return static_cast<T*>(Upcast(box->cls, box->ptr, target));
}

// The box's value as a T, or null when it is not a T (or is a destroyed engine object).
template <class T>
inline T* CastBox(lua_State* L, BoxHeader* box) {
    if (box->cls->slot == TypeSlot<T>()) { // the exact class: no cast, no walk through the bases
        if (box->kind != BoxKind::Object) return static_cast<T*>(box->ptr);
        // Even with the exact class the handle is asked first, since the object may have been
        // destroyed while the script kept its userdata. The raw pointer is used only once the
        // handle answers.
        if constexpr (std::is_base_of_v<engine::Object, T>)
            return static_cast<ObjectBox*>(box)->Get() ? static_cast<T*>(box->ptr) : nullptr;
    }
    return CastBoxThroughBases<T>(L, box);
}

// The T at idx; raises a Lua argument error otherwise (naming a destroyed engine object as such).
template <class T>
T* CheckInstance(lua_State* L, int idx) {
    // The destroyed case is tested before the cast, because CastBox answers null for it as well
    // and the script would otherwise be told that the type is wrong.
    if (BoxHeader* box = ToBox(L, idx)) {
        if (IsDeadObject(box)) ArgError(L, idx, "the object has been destroyed");
        if (T* p = CastBox<T>(L, box)) return p;
    }
    TypeError(L, idx, ExpectedName<T>(L).c_str());
}

// Scores a value for parameters that need a real instance: a destroyed object is no fit here,
// whereas Stack<T*> takes it as nil and scores it 1.
template <class T>
int MatchInstance(lua_State* L, int idx) {
    BoxHeader* box = ToBox(L, idx);
    if (!box) return 0;
    if (IsDeadObject(box)) return 0;
    return CastBox<T>(L, box) ? 2 : 0;
}

// Declared early because the map conversion pushes its values through it, before the definition
// below.
template <class V>
int PushResult(lua_State* L, V&& value);

// ---------------------------------------------------------------- classes (the primary template)

template <class T>
struct Stack {
    // Scalars, enums and pointers have their own specializations, so a type that is not a class
    // and still ends up here has no conversion.
    static_assert(std::is_class_v<T>, "this type has no Lua conversion");
    using Held = T*;
    static constexpr bool NILABLE = false;
    // Hands out a pointer into the userdata instead of a copy, so a method called through it
    // changes the script's own object. The value has to stay on the Lua stack while the pointer is
    // in use.
    static T* Get(lua_State* L, int idx) { return CheckInstance<T>(L, idx); }
    static T& Deref(T* p) { return *p; }
    static int Match(lua_State* L, int idx) { return MatchInstance<T>(L, idx); }
    static std::string Name(lua_State* L) { return ExpectedName<T>(L); }

    // An engine object passed by reference is pushed as the object itself, never copied; const is
    // dropped because userdata has no notion of it. Any other class is copied into a new box that
    // the script owns.
    static void Push(lua_State* L, const T& value) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            PushObject(L, const_cast<T*>(&value));
        } else if constexpr (std::is_copy_constructible_v<T>) {
            NewValueBox<T>(L, Class(L), 0, value);
        } else {
            static_assert(ALWAYS_FALSE<T>, "a plain class that cannot be copied crosses as std::shared_ptr<T>");
        }
    }
    // Spares the copy for temporaries. Engine objects are excluded by the constraint, so a
    // temporary of such a type still binds to the overload above.
    static void Push(lua_State* L, T&& value)
        requires(!std::is_base_of_v<engine::Object, T> && std::is_move_constructible_v<T>)
    {
        NewValueBox<T>(L, Class(L), 0, std::move(value));
    }

private:
    // Looked up before the box is made, because a box needs the class for its later casts.
    static const ClassInfo* Class(lua_State* L) {
        const ClassInfo* cls = BindingContext::From(L)->Find<T>();
        if (!cls) RaiseUnbound(L, typeid(T));
        return cls;
    }
};

// Pointers differ from references in taking nil: a missing argument, nil and a destroyed object
// all read as null. A live object of another class still raises.
template <class T>
    requires std::is_class_v<T>
struct Stack<T*> {
    using U = std::remove_const_t<T>;
    using Held = T*;
    static constexpr bool NILABLE = true;
    static T* Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (BoxHeader* box = ToBox(L, idx)) {
            // Without this test a destroyed object would fail the cast and be reported as a value
            // of the wrong type.
            if (IsDeadObject(box)) return nullptr; // a destroyed object reads as none
            if (U* p = CastBox<U>(L, box)) return p;
        }
        TypeError(L, idx, ExpectedName<U>(L).c_str());
    }
    static T* Deref(T* p) { return p; }
    static int Match(lua_State* L, int idx) {
        // Nil scores below a live instance, so for an object argument an overload that takes this
        // class wins over one that merely accepts anything.
        if (lua_isnoneornil(L, idx)) return 1;
        BoxHeader* box = ToBox(L, idx);
        if (box && IsDeadObject(box)) return 1;
        return MatchInstance<U>(L, idx);
    }
    static std::string Name(lua_State* L) { return ExpectedName<U>(L); }
    static void Push(lua_State* L, T* p) {
        if constexpr (std::is_base_of_v<engine::Object, U>) {
            PushObject(L, const_cast<U*>(p));
        } else {
            // A raw pointer says nothing about who owns the value, and only engine objects are
            // tracked by handles that notice destruction.
            static_assert(ALWAYS_FALSE<T>, "only engine objects cross as raw pointers; use std::shared_ptr<T>");
        }
    }
};

// Borrows reading and scoring from Stack<T*>, so nil and destroyed objects give an empty Ref and
// the two kinds of parameter behave alike.
template <class T>
struct Stack<engine::Ref<T>> {
    using Held = engine::Ref<T>;
    static constexpr bool NILABLE = true;
    static engine::Ref<T> Get(lua_State* L, int idx) {
        T* p = Stack<T*>::Get(L, idx);
        return engine::Ref<T>(p);
    }
    static engine::Ref<T>& Deref(engine::Ref<T>& r) { return r; }
    static int Match(lua_State* L, int idx) { return Stack<T*>::Match(L, idx); }
    static std::string Name(lua_State* L) { return ExpectedName<T>(L); }
    static void Push(lua_State* L, const engine::Ref<T>& ref) { PushObject(L, ref.Get()); }
};

// Vectors and ordered maps are left out because a shared_ptr to one of them crosses as a proxy
// through its own specialization.
template <class T>
    requires(std::is_class_v<T> && !IS_VECTOR<std::remove_const_t<T>> && !IS_ORDERED_MAP<std::remove_const_t<T>>)
struct Stack<std::shared_ptr<T>> {
    using U = std::remove_const_t<T>;
    using Held = std::shared_ptr<T>;
    static constexpr bool NILABLE = true;
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        BoxHeader* box = ToBox(L, idx);
        if (box && box->kind == BoxKind::Object) {
            if constexpr (std::is_base_of_v<engine::Object, U>) {
                auto* objectBox = static_cast<ObjectBox*>(box);
                engine::Object* object = objectBox->Get();
                if (!object) return nullptr;
                if (U* p = dynamic_cast<U*>(object)) {
                    // Only a box that was pushed from a shared_ptr has an owner to share. Building
                    // a fresh shared_ptr on a scene object would make a second owner that deletes
                    // it.
                    if (!objectBox->keep) ArgError(L, idx, "the object is not shared (it belongs to a scene)");
                    // The aliasing constructor shares the count of keep but points at p, so the
                    // object lives as long as the result even where the cast moved the address.
                    return std::shared_ptr<T>(objectBox->keep, p);
                }
            }
        } else if (box) {
            if (U* p = CastBox<U>(L, box)) {
                // A shared box gives out its own ownership, so C++ and the script keep working on
                // the same object.
                if (box->kind == BoxKind::Shared) return std::shared_ptr<T>(static_cast<SharedBox*>(box)->sp, p);
                // A value box belongs to the collector, so C++ gets a copy: later changes on
                // either side are not seen by the other. A class that cannot be copied falls
                // through to the type error.
                if constexpr (std::is_copy_constructible_v<U>) return std::make_shared<U>(*p);
            }
        }
        TypeError(L, idx, ExpectedName<U>(L).c_str());
    }
    static std::shared_ptr<T>& Deref(std::shared_ptr<T>& p) { return p; }
    static int Match(lua_State* L, int idx) { return Stack<T*>::Match(L, idx); }
    static std::string Name(lua_State* L) { return ExpectedName<U>(L); }
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        U* raw = const_cast<U*>(p.get());
        // Shares the owner of p while erasing its type, and drops the const that T may carry.
        std::shared_ptr<void> keep(p, raw);
        if constexpr (std::is_base_of_v<engine::Object, U>) {
            PushObject(L, raw, std::move(keep), HeldBytes(*raw));
        } else {
            BindingContext* ctx = BindingContext::From(L);
            if constexpr (std::is_polymorphic_v<U>) {
                // A derived object held through its base is shown as its own class when that is registered.
                if (typeid(*raw) != typeid(U)) {
                    if (const ClassInfo* own = ctx->FindPlain(typeid(*raw))) {
                        // dynamic_cast to void* gives the address of the whole object, which can
                        // differ from the base's address under multiple inheritance. The box needs
                        // this one, since CastBox turns the stored pointer straight into the box's
                        // exact class.
                        void* whole = dynamic_cast<void*>(raw);
                        PushShared(L, own, whole, std::shared_ptr<void>(p, whole), HeldBytes(*raw));
                        return;
                    }
                }
            }
            // Reached when the object is exactly a U or its derived class is not registered; the
            // script then sees it as its base.
            const ClassInfo* cls = ctx->Find<U>();
            if (!cls) RaiseUnbound(L, typeid(U));
            PushShared(L, cls, raw, std::move(keep), HeldBytes(*raw));
        }
    }
};

// ---------------------------------------------------------------- scalars

template <class H>
struct HeldByValue {
    static H& Deref(H& h) { return h; }
};

// Strict on purpose of overload choice: Lua would take any value as a truth value, but here 0, nil
// and strings are refused, so a bool overload does not swallow other arguments.
template <>
struct Stack<bool> : HeldByValue<bool> {
    using Held = bool;
    static constexpr bool NILABLE = false;
    static bool Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TBOOLEAN) TypeError(L, idx, "boolean");
        return lua_toboolean(L, idx) != 0;
    }
    static int Match(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN ? 2 : 0; }
    static std::string Name(lua_State*) { return "boolean"; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

// Converts with Lua's own rules and then checks the range of I. 3.0 and "3" both read as 3; 3.5 is
// a number without an integer form and gets its own message; "abc" is a type error. For int8, 200
// is refused because it exceeds 127.
template <class I>
I GetInteger(lua_State* L, int idx, const char* typeName) {
    int isnum = 0;
    lua_Integer v = lua_tointegerx(L, idx, &isnum);
    if (!isnum) {
        if (lua_isnumber(L, idx)) ArgError(L, idx, "number has no integer representation");
        TypeError(L, idx, "number");
    }
    bool inRange;
    if constexpr (std::is_signed_v<I>)
        inRange = v >= static_cast<lua_Integer>(std::numeric_limits<I>::min()) &&
                  v <= static_cast<lua_Integer>(std::numeric_limits<I>::max());
    else
        inRange = v >= 0 && static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    if (!inRange) ArgError(L, idx, lua_pushfstring(L, "value %I is out of range for %s", v, typeName));
    return static_cast<I>(v);
}

// Numbers fit best; a string that reads as a number is accepted, as Lua's own functions accept it.
inline int MatchInteger(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNUMBER) {
        if (lua_isinteger(L, idx)) return 2;
    } else if (lua_type(L, idx) != LUA_TSTRING) {
        return 0;
    }
    int isnum = 0;
    lua_tointegerx(L, idx, &isnum);
    return isnum ? 1 : 0;
}

// Named by size and sign rather than by C++ type, so that long and long long read the same in a
// range error.
template <class I>
const char* IntegerName() {
    if constexpr (std::is_signed_v<I>) {
        if constexpr (sizeof(I) == 1) return "int8";
        else if constexpr (sizeof(I) == 2) return "int16";
        else if constexpr (sizeof(I) == 4) return "int32";
        else return "int64";
    } else {
        if constexpr (sizeof(I) == 1) return "uint8";
        else if constexpr (sizeof(I) == 2) return "uint16";
        else if constexpr (sizeof(I) == 4) return "uint32";
        else return "uint64";
    }
}

// A value above LUA_MAXINTEGER would turn negative in the cast, so it goes as a float: 2^63
// arrives as about 9.22e18, rounded to the precision of a double. Narrower types always fit and
// skip the test.
template <class I>
void PushInteger(lua_State* L, I v) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(lua_Integer)) {
        if (v > static_cast<I>(LUA_MAXINTEGER)) {
            lua_pushnumber(L, static_cast<lua_Number>(v));
            return;
        }
    }
    lua_pushinteger(L, static_cast<lua_Integer>(v));
}

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Stack<T> : HeldByValue<T> {
    using Held = T;
    static constexpr bool NILABLE = false;
    static T Get(lua_State* L, int idx) { return GetInteger<T>(L, idx, IntegerName<T>()); }
    static int Match(lua_State* L, int idx) { return MatchInteger(L, idx); }
    static std::string Name(lua_State*) { return "integer"; }
    static void Push(lua_State* L, T v) { PushInteger(L, v); }
};

// Crosses as its underlying integer. Only the range of that type is checked, so a number that
// names no enumerator is accepted.
template <class T>
    requires std::is_enum_v<T>
struct Stack<T> : HeldByValue<T> {
    using Held = T;
    using Under = std::underlying_type_t<T>;
    static constexpr bool NILABLE = false;
    static T Get(lua_State* L, int idx) { return static_cast<T>(GetInteger<Under>(L, idx, "an enumeration")); }
    static int Match(lua_State* L, int idx) { return MatchInteger(L, idx); }
    static std::string Name(lua_State*) { return "integer"; }
    static void Push(lua_State* L, T v) { PushInteger(L, static_cast<Under>(v)); }
};

template <class T>
    requires std::is_floating_point_v<T>
struct Stack<T> : HeldByValue<T> {
    using Held = T;
    static constexpr bool NILABLE = false;
    static T Get(lua_State* L, int idx) {
        int isnum = 0;
        lua_Number v = lua_tonumberx(L, idx, &isnum);
        if (!isnum) TypeError(L, idx, "number");
        return static_cast<T>(v);
    }
    // The reverse of MatchInteger: a float scores 2 and an integer 1, so a pair of overloads on
    // int and double splits by the subtype of the Lua number.
    static int Match(lua_State* L, int idx) {
        switch (lua_type(L, idx)) {
        case LUA_TNUMBER: return lua_isinteger(L, idx) ? 1 : 2;
        case LUA_TSTRING: return lua_isnumber(L, idx) ? 1 : 0;
        default: return 0;
        }
    }
    static std::string Name(lua_State*) { return "number"; }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

inline int MatchString(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TSTRING ? 2 : (t == LUA_TNUMBER ? 1 : 0);
}

// lua_tolstring converts a number in place, so the stack slot itself becomes a string and the view
// points into that. This is also why a key being traversed with lua_next must be copied before it
// is read.
inline std::string_view GetStringView(lua_State* L, int idx) {
    if (!MatchString(L, idx)) TypeError(L, idx, "string");
    std::size_t len = 0;
    const char* s = lua_tolstring(L, idx, &len);
    return {s, len};
}

template <>
struct Stack<std::string> : HeldByValue<std::string> {
    using Held = std::string;
    static constexpr bool NILABLE = false;
    static std::string Get(lua_State* L, int idx) { return std::string(GetStringView(L, idx)); }
    static int Match(lua_State* L, int idx) { return MatchString(L, idx); }
    static std::string Name(lua_State*) { return "string"; }
    static void Push(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }
};

template <>
struct Stack<std::string_view> : HeldByValue<std::string_view> {
    using Held = std::string_view;
    static constexpr bool NILABLE = false;
    static std::string_view Get(lua_State* L, int idx) { return GetStringView(L, idx); }
    static int Match(lua_State* L, int idx) { return MatchString(L, idx); }
    static std::string Name(lua_State*) { return "string"; }
    static void Push(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }
};

// Unlike std::string this can express nil, as a null pointer. The length is lost on the way, so a
// reader that stops at the first zero byte sees only the part before it.
template <>
struct Stack<const char*> : HeldByValue<const char*> {
    using Held = const char*;
    static constexpr bool NILABLE = true;
    static const char* Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        return GetStringView(L, idx).data();
    }
    static int Match(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 1 : MatchString(L, idx); }
    static std::string Name(lua_State*) { return "string"; }
    static void Push(lua_State* L, const char* s) {
        if (s) lua_pushstring(L, s);
        else lua_pushnil(L);
    }
};

// Nil scores 2 here and only 1 for pointers and optionals, so an overload written for nullptr wins
// when the script passes nil.
template <>
struct Stack<std::nullptr_t> : HeldByValue<std::nullptr_t> {
    using Held = std::nullptr_t;
    static constexpr bool NILABLE = true;
    static std::nullptr_t Get(lua_State*, int) { return nullptr; }
    static int Match(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 2 : 0; }
    static std::string Name(lua_State*) { return "nil"; }
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

// Nil and a missing argument read as empty; anything else has to satisfy T and raises T's own
// error, so a wrong type is never silently taken as none.
template <class T>
struct Stack<std::optional<T>> : HeldByValue<std::optional<T>> {
    using Held = std::optional<T>;
    static constexpr bool NILABLE = true;
    static std::optional<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        // For a class T the Held is a pointer into the userdata; Deref makes it a reference, from
        // which the optional takes its own copy.
        auto held = Stack<T>::Get(L, idx);
        return std::optional<T>(Stack<T>::Deref(held));
    }
    static int Match(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 1 : Stack<T>::Match(L, idx); }
    static std::string Name(lua_State* L) { return Stack<T>::Name(L); }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Stack<T>::Push(L, *v);
        else lua_pushnil(L);
    }
};

// ---------------------------------------------------------------- handles on Lua values

template <>
struct Stack<engine::LuaRef> : HeldByValue<engine::LuaRef> {
    using Held = engine::LuaRef;
    static constexpr bool NILABLE = true;
    static engine::LuaRef Get(lua_State* L, int idx) { return engine::LuaRef(L, idx); }
    static int Match(lua_State*, int) { return 1; }
    static std::string Name(lua_State*) { return "value"; }
    static void Push(lua_State* L, const engine::LuaRef& r) { r.Push(L); }
};

// Only real functions are accepted. A table or userdata with a __call metamethod is refused, since
// the type is compared and not whether the value can be called.
template <>
struct Stack<engine::LuaFunction> : HeldByValue<engine::LuaFunction> {
    using Held = engine::LuaFunction;
    static constexpr bool NILABLE = true;
    static engine::LuaFunction Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) != LUA_TFUNCTION) TypeError(L, idx, "function");
        return engine::LuaFunction(L, idx);
    }
    static int Match(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TFUNCTION ? 2 : (lua_isnoneornil(L, idx) ? 1 : 0);
    }
    static std::string Name(lua_State*) { return "function"; }
    static void Push(lua_State* L, const engine::LuaFunction& r) { r.Push(L); }
};

template <>
struct Stack<engine::LuaTable> : HeldByValue<engine::LuaTable> {
    using Held = engine::LuaTable;
    static constexpr bool NILABLE = true;
    static engine::LuaTable Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) != LUA_TTABLE) TypeError(L, idx, "table");
        return engine::LuaTable(L, idx);
    }
    static int Match(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TTABLE ? 2 : (lua_isnoneornil(L, idx) ? 1 : 0);
    }
    static std::string Name(lua_State*) { return "table"; }
    static void Push(lua_State* L, const engine::LuaTable& r) { r.Push(L); }
};

// A Lua function seen from C++ as a typed callable. A Lua error inside it is thrown as engine::LuaError;
// once its interpreter is closed, calling it does nothing and answers R's default.
template <class R, class... A>
struct LuaDelegate {
    engine::LuaFunction fn;
    R operator()(A... args) const { return fn.template Invoke<R>(args...); }
};

template <class R, class... A>
struct Stack<std::function<R(A...)>> : HeldByValue<std::function<R(A...)>> {
    using Fn = std::function<R(A...)>;
    using Held = Fn;
    static constexpr bool NILABLE = true;
    static Fn Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) != LUA_TFUNCTION) TypeError(L, idx, "function");
        // The delegate holds a handle on the Lua function, and every copy of the std::function
        // carries that handle along.
        return Fn(LuaDelegate<R, A...>{engine::LuaFunction(L, idx)});
    }
    static int Match(lua_State* L, int idx) { return Stack<engine::LuaFunction>::Match(L, idx); }
    static std::string Name(lua_State*) { return "function"; }
    static void Push(lua_State* L, const Fn& f) {
        if (!f) {
            lua_pushnil(L);
            return;
        }
        // Finds the delegate only when the signature is exactly the same. Comparing the lifetimes
        // keeps a function of one interpreter from being pushed into another; in that case, or
        // with a different signature, it is wrapped as a C++ callable.
        if (auto* d = f.template target<LuaDelegate<R, A...>>()) {
            if (d->fn.IsValid() && d->fn.Life() == BindingContext::From(L)->Life()) {
                d->fn.Push(L);
                return;
            }
        }
        PushFunction(L, f);
    }
};

// ---------------------------------------------------------------- containers

template <class T>
std::vector<T> ReadSequence(lua_State* L, int idx) {
    idx = lua_absindex(L, idx);
    std::size_t n = lua_rawlen(L, idx);
    std::vector<T> out;
    out.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) {
        lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
        // Scored before it is read, so that the error names the list argument and the element
        // instead of a temporary stack position.
        if (Stack<T>::Match(L, -1) <= 0) {
            const char* got = luaL_typename(L, -1);
            std::string expected = Stack<T>::Name(L);
            ArgError(L, idx, lua_pushfstring(L, "element %d: %s expected, got %s", static_cast<int>(i),
                                             expected.c_str(), got));
        }
        auto held = Stack<T>::Get(L, -1);
        out.push_back(T(Stack<T>::Deref(held)));
        lua_pop(L, 1);
    }
    return out;
}

// Wants the exact proxy class: a list of int is not taken for a vector of float, because the
// storage behind it has another layout.
template <class T>
ListView<T>* ToListView(lua_State* L, int idx) {
    BoxHeader* box = ToBox(L, idx);
    if (!box || box->cls != BindingContext::From(L)->Find<ListView<T>>()) return nullptr;
    return static_cast<ListView<T>*>(box->ptr);
}

template <class T>
struct Stack<std::vector<T>> : HeldByValue<std::vector<T>> {
    using Held = std::vector<T>;
    static constexpr bool NILABLE = false;
    static std::vector<T> Get(lua_State* L, int idx) {
        // Nil reads as an empty list although NILABLE is false; TableGet relies on that flag and
        // so answers none for a missing list, not an empty one.
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) == LUA_TTABLE) return ReadSequence<T>(L, idx);
        if (ListView<T>* view = ToListView<T>(L, idx)) return view->Items();
        TypeError(L, idx, "list or table");
    }
    // A table scores only 1 because its elements are not looked at here; a proxy of the right type
    // is a sure fit.
    static int Match(lua_State* L, int idx) {
        if (lua_type(L, idx) == LUA_TTABLE || lua_isnoneornil(L, idx)) return 1;
        return ToListView<T>(L, idx) ? 2 : 0;
    }
    static std::string Name(lua_State*) { return "list"; }
    static void Push(lua_State* L, const std::vector<T>& v) {
        PushListView<T>(L, ListView<T>(std::make_shared<std::vector<T>>(v)));
    }
    // Moves the elements into the new shared vector, so returning a large vector by value does not
    // copy it a second time.
    static void Push(lua_State* L, std::vector<T>&& v) {
        PushListView<T>(L, ListView<T>(std::make_shared<std::vector<T>>(std::move(v))));
    }
};

template <class T>
struct Stack<std::shared_ptr<std::vector<T>>> : HeldByValue<std::shared_ptr<std::vector<T>>> {
    using Ptr = std::shared_ptr<std::vector<T>>;
    using Held = Ptr;
    static constexpr bool NILABLE = true;
    static Ptr Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (lua_type(L, idx) == LUA_TTABLE) return std::make_shared<std::vector<T>>(ReadSequence<T>(L, idx));
        if (ListView<T>* view = ToListView<T>(L, idx)) {
            // A proxy over a shared vector gives back that same vector, so changes made in C++
            // show in the script. Other proxies and plain tables yield a separate copy.
            if (view->Shared()) return view->Shared();
            return std::make_shared<std::vector<T>>(view->Items());
        }
        TypeError(L, idx, "list or table");
    }
    static int Match(lua_State* L, int idx) { return Stack<std::vector<T>>::Match(L, idx); }
    static std::string Name(lua_State*) { return "list"; }
    static void Push(lua_State* L, const Ptr& p) {
        if (!p) lua_pushnil(L);
        else PushListView<T>(L, ListView<T>(p));
    }
};

template <class M>
struct MapStack : HeldByValue<M> {
    using Held = M;
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static constexpr bool NILABLE = false;
    // Reads every pair of the table in no particular order. Keys that convert to the same C++ key
    // collide, and emplace keeps the one met first: with string keys, 1 and "1" both become "1".
    static M Get(lua_State* L, int idx) {
        M out;
        if (lua_isnoneornil(L, idx)) return out;
        if (lua_type(L, idx) != LUA_TTABLE) TypeError(L, idx, "table");
        idx = lua_absindex(L, idx);
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            lua_pushvalue(L, -2); // converting the key must not disturb the traversal
            if (Stack<K>::Match(L, -1) <= 0 || Stack<V>::Match(L, -2) <= 0)
                ArgError(L, idx, "table entry of an unexpected type");
            // The stack holds the original key, the value and the key's copy. The pop of two at
            // the end of the loop leaves the original on top, which lua_next needs to find the
            // following entry.
            auto key = Stack<K>::Get(L, -1);
            auto value = Stack<V>::Get(L, -2);
            out.emplace(K(Stack<K>::Deref(key)), V(Stack<V>::Deref(value)));
            lua_pop(L, 2);
        }
        return out;
    }
    static int Match(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 1 : 0; }
    static std::string Name(lua_State*) { return "table"; }
    static void Push(lua_State* L, const M& m) {
        // Sized ahead for all entries, so the table does not rehash while it is filled.
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<K>::Push(L, k);
            PushResult(L, v);
            lua_rawset(L, -3);
        }
    }
};
template <class K, class V, class C, class A>
struct Stack<std::map<K, V, C, A>> : MapStack<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Stack<std::unordered_map<K, V, H, E, A>> : MapStack<std::unordered_map<K, V, H, E, A>> {};

// ---------------------------------------------------------------- results

template <class V>
using StackOf = Stack<std::remove_cv_t<std::decay_t<V>>>;

// Pushes one value, or each element of a tuple or pair; answers how many values were pushed.
template <class V>
int PushResult(lua_State* L, V&& value) {
    using U = std::remove_cv_t<std::decay_t<V>>;
    if constexpr (IS_TUPLE<U>) {
        int n = 0;
        // The comma fold pushes from left to right, and nested tuples are flattened: a pair of an
        // int and a pair of two strings pushes 3 values.
        std::apply([L, &n](auto&&... e) { ((n += PushResult(L, e)), ...); }, value);
        return n;
    } else {
        StackOf<V>::Push(L, std::forward<V>(value));
        return 1;
    }
}

// Values C++ can push without a chance of a Lua error other than memory: pushed straight, outside a trampoline.
template <class T>
inline constexpr bool IS_PLAIN_PUSH =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> || std::is_same_v<T, std::nullptr_t> ||
    std::is_same_v<T, engine::LuaRef> || std::is_same_v<T, engine::LuaFunction> ||
    std::is_same_v<T, engine::LuaTable>;

// ---------------------------------------------------------------- C++ calls into Lua

namespace detail {

// Holds references only. That is enough because CallFunction keeps the frame and its arguments
// alive until the protected call has returned.
template <class... A>
struct CallFrame {
    const engine::LuaFunction* fn;
    std::tuple<const A&...> args;
};

// Pushes the arguments inside the protected call, where a failing conversion, such as an
// unregistered class, becomes an ordinary error result. Values are counted while they are pushed,
// since a tuple argument can become several.
template <class... A>
int CallTrampoline(lua_State* L) {
    auto* frame = static_cast<CallFrame<A...>*>(lua_touserdata(L, 1));
    return Guard(L, [&] {
        luaL_checkstack(L, static_cast<int>(sizeof...(A)) + 2, "too many arguments");
        frame->fn->Push(L);
        int n = 0;
        std::apply([L, &n](const auto&... a) { ((n += PushResult(L, a)), ...); }, frame->args);
        lua_call(L, n, LUA_MULTRET);
        // The frame pointer stays at index 1 and everything above it is a result: with a top of 3,
        // the function answered 2 values.
        return lua_gettop(L) - 1;
    });
}

// Picks one of two routes. Plain arguments are pushed directly above the handler; others go
// through CallTrampoline, which costs one more C call but keeps their errors inside protected
// mode. A failure is answered in the result, never thrown from here.
template <class... A>
LuaCallResult CallFunction(const engine::LuaFunction& fn, const A&... args) {
    if (!fn.IsValid())
        return LuaCallResult::Failure(fn.Life() ? "the Lua interpreter is closed" : "no function to call");
    lua_State* L = fn.State();
    // Leaves room for the handler and the function, or the trampoline with its frame pointer,
    // besides the arguments.
    if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) return LuaCallResult::Failure("Lua stack overflow");
    const int handler = lua_gettop(L) + 1;
    lua_pushcfunction(L, &MessageHandler);
    if constexpr ((IS_PLAIN_PUSH<std::remove_cv_t<std::decay_t<A>>> && ...)) {
        // Fetched from the registry by its reference number, directly above the handler, as
        // FinishProtectedCall expects.
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn.Reference());
        (StackOf<A>::Push(L, args), ...);
        const int status = lua_pcall(L, static_cast<int>(sizeof...(A)), LUA_MULTRET, handler);
        if (status == LUA_OK && lua_gettop(L) == handler) { // the common case of a per-frame call: no results
            lua_settop(L, handler - 1);
            LuaCallResult done;
            done.ok = true;
            return done;
        }
        return FinishProtectedCall(L, handler, status);
    } else {
        CallFrame<A...> frame{&fn, std::tuple<const A&...>(args...)};
        lua_pushcfunction(L, &CallTrampoline<A...>);
        lua_pushlightuserdata(L, &frame);
        return ProtectedCallWithHandler(L, handler, 1);
    }
}

// The value is popped before the caller sees it, after which Lua may collect it. A view of its
// bytes or a pointer into its userdata could then dangle; engine objects are not stored in their
// userdata.
template <class T>
void CheckReadable() {
    static_assert(!std::is_same_v<T, std::string_view> && !std::is_same_v<T, const char*>,
                  "a view into a Lua string cannot outlive the call; read std::string");
    if constexpr (std::is_pointer_v<T>)
        static_assert(std::is_base_of_v<engine::Object, std::remove_cv_t<std::remove_pointer_t<T>>>,
                      "only engine objects can be read as pointers; read a copy or a shared_ptr");
}

// A value that does not convert makes Get raise inside the protected call. The optional is then
// never filled, so the caller sees none and no exception.
template <class T>
std::optional<T> RefAs(const engine::LuaRef& ref) {
    CheckReadable<T>();
    if (!ref.IsValid()) return std::nullopt;
    std::optional<T> out;
    RunProtected(ref.State(), [&](lua_State* L) {
        ref.Push(L);
        auto held = Stack<T>::Get(L, -1);
        out.emplace(Stack<T>::Deref(held));
        lua_pop(L, 1);
    });
    return out;
}

// The throwing form of CallFunction. An invalid handle and a function that answers nothing both
// give R's default, so R must be default-constructible; only the first result is read and further
// ones are dropped.
template <class R, class... A>
R InvokeFunction(const engine::LuaFunction& fn, const A&... args) {
    if (!fn.IsValid()) {
        if constexpr (std::is_void_v<R>) return;
        else return R{};
    }
    LuaCallResult result = CallFunction(fn, args...);
    if (!result.ok) throw engine::LuaError(result.error, result.traceback);
    if constexpr (!std::is_void_v<R>) {
        if (result.values.empty()) return R{};
        std::optional<R> value = result.values.front().template As<R>();
        // An answer of the wrong type is an error, unlike no answer at all: a function expected to
        // give an int that returns "abc" ends here.
        if (!value) throw engine::LuaError("the Lua function answered a value of the wrong type", "");
        return std::move(*value);
    }
}

// Uses lua_gettable, so an __index metamethod takes part, and an error it raises ends as none.
template <class T, class K>
std::optional<T> TableGet(const engine::LuaTable& table, const K& key) {
    CheckReadable<T>();
    if (!table.IsValid()) return std::nullopt;
    std::optional<T> out;
    RunProtected(table.State(), [&](lua_State* L) {
        table.Push(L);
        PushResult(L, key);
        lua_gettable(L, -2);
        // For a missing entry, a type without nil such as int answers none, while a pointer type
        // answers a present optional that holds null.
        if (!lua_isnil(L, -1) || Stack<T>::NILABLE) {
            auto held = Stack<T>::Get(L, -1);
            out.emplace(Stack<T>::Deref(held));
        }
        lua_pop(L, 2);
    });
    return out;
}

// Runs __newindex when there is one. False means that the handle is invalid or that Lua raised, as
// it does for a nil key; a nil value removes the entry from an ordinary table.
template <class K, class V>
bool TableSet(const engine::LuaTable& table, const K& key, const V& value) {
    if (!table.IsValid()) return false;
    return RunProtected(table.State(), [&](lua_State* L) {
        table.Push(L);
        PushResult(L, key);
        PushResult(L, value);
        lua_settable(L, -3);
        lua_pop(L, 1);
    });
}

} // namespace detail
} // namespace engine::lua

#include "engine/lua/Invoker.h"
#include "engine/lua/ListView.h"
#include "engine/lua/MapView.h"
#include "engine/lua/ClassBuilder.h"
