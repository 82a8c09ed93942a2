#pragma once
// What one interpreter knows of one bound C++ class: its names, its bases, its members waiting to be built
// (the draft) and, once built, the registry references of its Lua tables.
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Candidate.h"
#include "engine/scene/Object.h"

namespace engine::lua {

struct ClassInfo;
class BindingContext;

struct BaseLink {
    int slot = -1;                       // the base's type slot
    void* (*upcast)(void*) = nullptr;    // derived pointer to base pointer
    ClassInfo* base = nullptr;           // resolved when the classes are linked
};

// Members in registration order; a name registered again adds an overload.
struct NamedCandidates {
    std::vector<std::pair<std::string, std::vector<Candidate>>> entries;
    void Add(const std::string& name, Candidate c) {
        for (auto& e : entries)
            if (e.first == name) {
                e.second.push_back(std::move(c));
                return;
            }
        entries.push_back({name, {std::move(c)}});
    }
    void Set(const std::string& name, Candidate c) {
        for (auto& e : entries)
            if (e.first == name) {
                e.second = {std::move(c)};
                return;
            }
        entries.push_back({name, {std::move(c)}});
    }
};

struct ClassDraft {
    NamedCandidates methods, statics, metas, getters, setters, staticGetters, staticSetters;
    std::vector<Candidate> constructors;
    std::vector<std::pair<std::string, lua_CFunction>> rawMethods, rawStatics;
    std::vector<std::pair<std::string, std::function<void(lua_State*)>>> values; // constants, enums, static events
    std::vector<Candidate> indexGet, indexSet;
    std::vector<Candidate> keyGet, keySet; // keys of any type that name no member (maps)
    void Clear() { *this = ClassDraft(); }
};

struct ClassInfo {
    std::string name;   // the script name ("TAVRO.MODULE.EventTriggerListener"), or the C++ name when hidden
    bool global = false; // has a class table in the globals
    std::type_index type = typeid(void);
    int slot = -1;
    bool isObject = false;  // derives from engine::Object
    bool isValue = false;   // constructors build copies (value types) instead of shared objects
    void* (*fromObject)(engine::Object*) = nullptr; // dynamic cast to this class (engine objects)
    std::vector<BaseLink> bases;
    int depth = -1; // length of the longest registered base chain

    ClassDraft draft;
    bool pending = true; // members were added since the last build
    bool built = false;

    // Registry references.
    int metatable = LUA_NOREF;
    // The same hooks without __gc, for copies whose C++ value needs no destructor: the collector then frees them
    // without a finalizer call and without keeping them for a second cycle.
    int plainMetatable = LUA_NOREF;
    // After inheritance. Getters, setters and single indexers hold accessor numbers (see
    // BindingContext::Accessor), so that a property access is one table lookup and one C++ call.
    int methods = LUA_NOREF, getters = LUA_NOREF, setters = LUA_NOREF;
    int members = LUA_NOREF; // what reading a name finds: the methods, then the getters of names without one
    int metas = LUA_NOREF, extras = LUA_NOREF; // extras: the indexers ("get", "set"; any key: "keyget", "keyset")
    int ownMethods = LUA_NOREF, ownGetters = LUA_NOREF, ownSetters = LUA_NOREF, ownMetas = LUA_NOREF;
    int ownExtras = LUA_NOREF;
    bool implicitObjectBase = false;
    int classTable = LUA_NOREF, staticGetters = LUA_NOREF, staticSetters = LUA_NOREF;

    const char* Name() const { return name.c_str(); }
};

// The base pointer of p (a `from` pointer) as a `to` pointer, through the registered bases; null when `to`
// is not among them.
void* Upcast(const ClassInfo* from, void* p, const ClassInfo* to);

// True when `cls` is `base` or derives from it through registered bases.
bool DerivesFrom(const ClassInfo* cls, const ClassInfo* base);

} // namespace engine::lua
