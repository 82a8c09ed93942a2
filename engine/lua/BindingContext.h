#pragma once
// The binding layer's state inside one interpreter: the classes registered there, the cache that gives one
// userdata per engine object, the built-in metatables, the event handlers added from its scripts and its
// module loaders. The interpreter's extra space points to it, so any lua_State of the interpreter finds it.
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Box.h"
#include "engine/lua/ClassInfo.h"
#include "engine/lua/LuaChunk.h"
#include "engine/lua/LuaLife.h"
#include "engine/scene/Object.h"

namespace engine::lua {

// A small number per C++ type, the same in every interpreter; it indexes the classes of a context.
int NextTypeSlot();
template <class T>
int TypeSlot() {
    static const int slot = NextTypeSlot();
    return slot;
}

// The readable C++ name of a type, for messages.
std::string TypeName(const std::type_info& type);
std::string TypeName(std::type_index type);

class BindingContext {
public:
    BindingContext(lua_State* L, std::shared_ptr<LuaLife> life);
    ~BindingContext();
    BindingContext(const BindingContext&) = delete;
    BindingContext& operator=(const BindingContext&) = delete;

    static BindingContext* From(lua_State* L) { return *static_cast<BindingContext**>(lua_getextraspace(L)); }

    lua_State* State() const { return m_L; }
    const std::shared_ptr<LuaLife>& Life() const { return m_life; }

    ClassInfo* Find(int slot) const {
        return (slot >= 0 && slot < static_cast<int>(m_bySlot.size())) ? m_bySlot[slot] : nullptr;
    }
    template <class T>
    ClassInfo* Find() const {
        return Find(TypeSlot<T>());
    }
    // Declares a class (or answers the one already declared for that slot); an empty name keeps the old one.
    ClassInfo& Declare(int slot, std::type_index type, const std::string& scriptName, bool isObject,
                       void* (*fromObject)(engine::Object*));
    ClassInfo* ObjectClass() const { return m_objectClass; }
    // The registered plain (non-object) class of exactly this C++ type, or null: a shared object is shown as
    // its dynamic type when that is registered.
    ClassInfo* FindPlain(std::type_index type) const {
        auto it = m_byPlainType.find(type);
        return it == m_byPlainType.end() ? nullptr : it->second;
    }
    // The class an engine object is shown as: its dynamic type's, or the nearest registered base's.
    ClassInfo* ResolveObject(engine::Object* object);
    // Builds the Lua side of every declared class whose members changed, then links inheritance. Raises Lua
    // errors: call it in protected mode.
    void BuildPending(lua_State* L);
    const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return m_classes; }

    // Property getters and setters and single indexers, called straight from the instance hooks: the member
    // tables hold their numbers. A number that names none (a script reached the tables through the debug
    // library) answers null.
    lua_Integer AddAccessor(Candidate c) {
        m_accessors.push_back(std::make_unique<Candidate>(std::move(c)));
        return static_cast<lua_Integer>(m_accessors.size());
    }
    const Candidate* Accessor(lua_Integer n) const {
        return (n >= 1 && n <= static_cast<lua_Integer>(m_accessors.size()))
                   ? m_accessors[static_cast<std::size_t>(n - 1)].get()
                   : nullptr;
    }

    int ObjectCacheRef() const { return m_objectCache; }
    int GcMetaRef() const { return m_gcMeta; }
    int EventMetaRef() const { return m_eventMeta; }

    // Remembers an event that has handlers from this interpreter, so that closing removes them.
    void LinkEvent(const void* event, std::function<bool()> alive, std::function<void(const void*)> detach);
    void DetachEvents();

    std::vector<LuaModuleLoader>& Loaders() { return m_loaders; }

    // Tells the collector of C++ memory that a new userdata holds (see HeldBytes): the collector runs as if that
    // much had been allocated in Lua, in steps of a few dozen KiB.
    void AccountHeld(lua_State* L, std::size_t bytes);

    // Set once the interpreter starts closing: finalizers then run, and nothing may hook itself to C++.
    bool Closing() const { return m_closing; }
    void SetClosing() { m_closing = true; }
    // Raises a Lua error while the interpreter closes: a userdata made then would never be finalized, and the
    // C++ value in it would leak.
    static void CheckNotClosing(lua_State* L);

    // A Lua error re-raised from C++ (its message at idx) keeps the traceback it had when first raised: the
    // message handler takes it back when it sees that same message.
    void CarryTraceback(lua_State* L, int idx, const std::string& traceback);
    bool TakeCarriedTraceback(lua_State* L, int idx, std::string& traceback);

private:
    void CreateBuiltins();
    void LinkClasses(lua_State* L);
    int Depth(ClassInfo* cls);

    lua_State* m_L;
    std::shared_ptr<LuaLife> m_life;
    std::vector<std::unique_ptr<ClassInfo>> m_classes;
    std::vector<ClassInfo*> m_bySlot;
    std::unordered_map<std::type_index, ClassInfo*> m_byDynamicType;
    std::unordered_map<std::type_index, ClassInfo*> m_byPlainType;
    // Held apart: a running accessor may register a class, which adds more.
    std::vector<std::unique_ptr<Candidate>> m_accessors;
    ClassInfo* m_objectClass = nullptr;
    int m_objectCache = LUA_NOREF;
    int m_gcMeta = LUA_NOREF;
    int m_eventMeta = LUA_NOREF;
    struct EventLink {
        std::function<bool()> alive;
        std::function<void(const void*)> detach;
    };
    std::unordered_map<const void*, EventLink> m_events;
    std::vector<LuaModuleLoader> m_loaders;
    bool m_closing = false;
    std::size_t m_heldDebt = 0;
    int m_carriedMessage = LUA_NOREF;
    std::string m_carriedTraceback;
};

// C++ values owned by Lua (callables, overload sets): a userdata whose __gc runs the destructor.
struct GcHeader {
    void (*destroy)(GcHeader*) = nullptr;
};
template <class T>
struct GcHolder : GcHeader {
    template <class... A>
    explicit GcHolder(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
};
template <class T, class... A>
T* NewGcObject(lua_State* L, A&&... args) {
    BindingContext::CheckNotClosing(L);
    void* mem = lua_newuserdatauv(L, sizeof(GcHolder<T>), 0);
    auto* holder = new (mem) GcHolder<T>(std::forward<A>(args)...);
    holder->destroy = [](GcHeader* h) { static_cast<GcHolder<T>*>(h)->~GcHolder<T>(); };
    lua_rawgeti(L, LUA_REGISTRYINDEX, BindingContext::From(L)->GcMetaRef());
    lua_setmetatable(L, -2);
    return &holder->value;
}
template <class T>
T* GcObjectAt(lua_State* L, int idx) {
    return &static_cast<GcHolder<T>*>(lua_touserdata(L, idx))->value;
}

// Pushes an engine object (nil when null or destroyed); the same object gives the same userdata.
// heldBytes counts for assets (kept alive by keep) only.
void PushObject(lua_State* L, engine::Object* object, std::shared_ptr<void> keep = {}, std::size_t heldBytes = 0);
// Pushes a plain object shared with C++; the same object gives the same userdata while it is alive in Lua.
// heldBytes is the C++ memory the object holds, told to the collector when a new userdata is made.
void PushShared(lua_State* L, const ClassInfo* cls, void* ptr, std::shared_ptr<void> sp, std::size_t heldBytes = 0);
// Pushes the table at a dotted path of the globals ("A.B.C"), creating missing tables; raises when a part of
// the path holds something else.
void PushGlobalPath(lua_State* L, const std::string& dottedName);
// Raises the error for a C++ type that was never registered in this interpreter.
[[noreturn]] void RaiseUnbound(lua_State* L, const std::type_info& type);

template <class T, class... A>
ValueBox<T>* NewValueBox(lua_State* L, const ClassInfo* cls, int userValues, A&&... args) {
    static_assert(alignof(ValueBox<T>) <= alignof(void*) || alignof(ValueBox<T>) <= 8,
                  "over-aligned types cannot live in Lua userdata");
    BindingContext::CheckNotClosing(L);
    void* mem = lua_newuserdatauv(L, sizeof(ValueBox<T>), userValues);
    auto* box = new (mem) ValueBox<T>(std::forward<A>(args)...);
    box->kind = BoxKind::Value;
    box->cls = cls;
    box->ptr = &box->value;
    box->destroy = &DestroyBox<ValueBox<T>>;
    lua_rawgeti(L, LUA_REGISTRYINDEX,
                std::is_trivially_destructible_v<ValueBox<T>> ? cls->plainMetatable : cls->metatable);
    lua_setmetatable(L, -2);
    return box;
}

} // namespace engine::lua
