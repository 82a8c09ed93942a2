#pragma once
// The userdata layouts that carry C++ values into Lua. Every box starts with the same header so that any
// bound value can be recognised and cast without knowing its C++ type: a copy (value types and lists), a
// shared object (plain classes held by std::shared_ptr) or an engine object (held by a handle, optionally
// also kept alive by a std::shared_ptr when it is an asset).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include <lua.hpp>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine::lua {

struct ClassInfo;

enum class BoxKind : std::uint32_t { Value, Shared, Object };

inline constexpr std::uint32_t BOX_MAGIC = 0x784f4221u;

struct BoxHeader {
    std::uint32_t magic = BOX_MAGIC;
    BoxKind kind = BoxKind::Value;
    const ClassInfo* cls = nullptr;      // the class whose metatable the box has
    void* ptr = nullptr;                 // the value as a cls pointer (for objects: only while the object lives)
    void (*destroy)(BoxHeader*) = nullptr; // runs once, from __gc; null afterwards
};

struct ObjectBox : BoxHeader {
    engine::Ref<engine::Object> ref;
    std::shared_ptr<void> keep; // set for assets pushed as shared pointers

    engine::Object* Get() const { return ref.Get(); }
};

struct SharedBox : BoxHeader {
    std::shared_ptr<void> sp;
};

template <class T>
struct ValueBox : BoxHeader {
    template <class... A>
    explicit ValueBox(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};

// The box at idx, or null when the value there is not one of ours.
inline BoxHeader* ToBox(lua_State* L, int idx) {
    auto* box = static_cast<BoxHeader*>(lua_touserdata(L, idx)); // null unless a full or a light userdata
    if (!box || lua_rawlen(L, idx) < sizeof(BoxHeader)) return nullptr; // the length of a light one is 0
    return (box->magic == BOX_MAGIC && box->destroy) ? box : nullptr;
}

// True when the box holds an engine object that has been destroyed.
inline bool IsDeadObject(const BoxHeader* box) {
    return box->kind == BoxKind::Object && !static_cast<const ObjectBox*>(box)->Get();
}

// The C++ memory a bound value holds outside its userdata: told to the collector when the value enters Lua, so
// that temporaries holding much are collected in time rather than by the count of their small userdata. A class
// that owns large buffers declares its own `std::size_t HeldBytes(const T&)` beside it (found by argument-dependent
// lookup); the default is the object itself.
template <class T>
std::size_t HeldBytes(const T&) {
    return sizeof(T);
}

template <class T>
void DestroyBox(BoxHeader* box) {
    static_cast<T*>(box)->~T();
}

} // namespace engine::lua
