/*
 * Registers C++ classes in one Lua interpreter and gives C++ objects their userdata. Declare
 * records a class and creates its metatables at once, its members gather in a draft, and
 * BuildPending turns the drafts into Lua tables and closures before LinkClasses flattens
 * inheritance into them. At run time PushObject and PushShared look in a weak cache first and make
 * a new box on a miss, choosing the metatable from the class. The Lua tables are held as registry
 * references inside ClassInfo, so the order is declare, build, then use from scripts. The rest
 * looks after event links, carried tracebacks and the collector's view of C++ memory.
 */
#include "engine/lua/BindingContext.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>

#include "engine/lua/EventProxy.h"
#include "engine/lua/Metamethods.h"
#include "engine/runtime/Log.h"

namespace engine::lua {

// The counter is shared by the whole process and atomic, so interpreters on different threads can
// ask for slots at once. A number is handed out once, starting at 0.
int NextTypeSlot() {
    static std::atomic<int> next{0};
    return next++;
}

// The demangler allocates its result with malloc, hence the free, which also accepts the null left
// by a failure. When demangling fails the raw type name is returned, so the result is still usable
// in a message.
std::string TypeName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string TypeName(const std::type_info& type) { return TypeName(std::type_index(type)); }

// Walks the base links depth first and adjusts the pointer at every step, since a base may sit at
// another address inside the object. A link without an upcast function is skipped, so the implicit
// link to Object that LinkClasses adds gives null here although DerivesFrom follows it.
void* Upcast(const ClassInfo* from, void* p, const ClassInfo* to) {
    if (!p) return nullptr;
    if (from == to) return p;
    for (const auto& link : from->bases) {
        if (!link.base || !link.upcast) continue;
        if (void* r = Upcast(link.base, link.upcast(p), to)) return r;
    }
    return nullptr;
}

// Looks at the links alone and needs no upcast function, so true here does not promise that Upcast
// can produce a pointer. Links whose base is still unresolved count as absent.
bool DerivesFrom(const ClassInfo* cls, const ClassInfo* base) {
    if (cls == base) return true;
    for (const auto& link : cls->bases)
        if (link.base && DerivesFrom(link.base, base)) return true;
    return false;
}

namespace {

// Pushes the table behind a registry reference, creating it (and the reference) on first use.
void PushRefTable(lua_State* L, int& ref) {
    // A reference that starts as LUA_NOREF gets its table here. luaL_ref pops the copy, so both
    // branches leave exactly one table on the stack.
    if (ref == LUA_NOREF) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    }
}

void ClearTable(lua_State* L, int idx) {
    // The pushes below would shift a negative index, so it is made absolute first.
    idx = lua_absindex(L, idx);
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        lua_pop(L, 1);
        // Lua allows a field to be set to nil during a traversal, but not a new one to be added.
        // The key is duplicated because lua_rawset consumes one copy and lua_next needs the other
        // to go on.
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, idx);
    }
}

// Copies the entries of table `from` missing in table `to` (both stack indices).
void CopyMissing(lua_State* L, int from, int to) {
    from = lua_absindex(L, from);
    to = lua_absindex(L, to);
    lua_pushnil(L);
    while (lua_next(L, from)) {
        lua_pushvalue(L, -2);
        // The stack is now key, value, existing entry. Entries already in the target win, so the
        // order of the calls decides which class overrides which. Both branches end with just the
        // key on top for lua_next.
        if (lua_rawget(L, to) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_pushvalue(L, -2);
            lua_insert(L, -2); // key, key, value
            lua_rawset(L, to);
        } else {
            lua_pop(L, 2);
        }
    }
}

void AddCandidates(lua_State* L, int table, const NamedCandidates& named, EntryKind kind, int classTable = 0) {
    table = lua_absindex(L, table);
    for (const auto& [name, candidates] : named.entries) {
        // Setting the field replaces whatever an earlier build stored under that name, so all
        // overloads of a name must be in the same draft. A classTable of 0 means there is no class
        // table to pass on.
        PushCandidates(L, name, candidates, kind, classTable);
        lua_setfield(L, table, name.c_str());
    }
}

// Getters and setters: one candidate per name (registering a property again replaces it).
void AddAccessors(lua_State* L, int table, BindingContext& ctx, NamedCandidates& named) {
    table = lua_absindex(L, table);
    for (auto& [name, candidates] : named.entries) {
        // The candidate is moved into the context and the table keeps its number, which the
        // instance hooks look up later. This empties the draft's entry, and each name must have at
        // least one candidate.
        lua_pushinteger(L, ctx.AddAccessor(std::move(candidates.front())));
        lua_setfield(L, table, name.c_str());
    }
}

// An indexer: called straight when it has one candidate, through an overload closure otherwise.
void PushIndexer(lua_State* L, BindingContext& ctx, const char* name, std::vector<Candidate> candidates) {
    // The stored value is therefore either an integer or a function, and whoever reads the extras
    // table has to tell them apart.
    if (candidates.size() == 1) lua_pushinteger(L, ctx.AddAccessor(std::move(candidates.front())));
    else PushCandidates(L, name, std::move(candidates), EntryKind::Method);
}

} // namespace

// Leaves one table on the stack. For "A.B" it goes from the globals to A and then to B, dropping
// the parent at each step. Access is raw, so metamethods on the globals or on a class table do not
// interfere.
void PushGlobalPath(lua_State* L, const std::string& dottedName) {
    lua_pushglobaltable(L);
    std::size_t start = 0;
    // The bound includes the size itself so that an empty name or a trailing dot, as in "A.",
    // yields an empty part and raises the error below.
    while (start <= dottedName.size()) {
        std::size_t dot = dottedName.find('.', start);
        std::string part = dottedName.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty()) luaL_error(L, "bad binding name '%s'", dottedName.c_str());
        lua_pushlstring(L, part.data(), part.size());
        int type = lua_rawget(L, -2);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            // The stack is parent, new table, key, new table, so -4 is the parent and one copy of
            // the new table remains for the next step.
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (type != LUA_TTABLE) {
            luaL_error(L, "cannot register '%s': '%s' already holds a %s", dottedName.c_str(), part.c_str(),
                       lua_typename(L, type));
        }
        lua_remove(L, -2);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

void RaiseUnbound(lua_State* L, const std::type_info& type) {
    // luaL_error does not return, which is what the unreachable marker tells the compiler.
    luaL_error(L, "the C++ type %s is not registered in this interpreter", TypeName(type).c_str());
    __builtin_unreachable();
}

// The pointer goes into the extra space before the built-ins are made. Lua copies the main
// thread's extra space into new coroutines, which lets From work on them as well.
BindingContext::BindingContext(lua_State* L, std::shared_ptr<LuaLife> life) : m_L(L), m_life(std::move(life)) {
    *static_cast<BindingContext**>(lua_getextraspace(L)) = this;
    CreateBuiltins();
}

BindingContext::~BindingContext() = default;

void BindingContext::CreateBuiltins() {
    lua_State* L = m_L;
    lua_newtable(L);
    lua_pushcfunction(L, &GcCollect);
    lua_setfield(L, -2, "__gc");
    // A false __metatable makes getmetatable answer false and setmetatable raise an error in
    // scripts.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    m_gcMeta = luaL_ref(L, LUA_REGISTRYINDEX);

    // The object cache has weak values, so being cached does not keep a userdata alive. Lua clears
    // such an entry before it runs the userdata's finalizer, so a lookup does not find a box that
    // has been destroyed.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    m_objectCache = luaL_ref(L, LUA_REGISTRYINDEX);

    m_eventMeta = CreateEventMetatable(L);

    // The empty script name leaves this class without a global table. It is the fallback of
    // ResolveObject and the implicit base of other object classes.
    ClassInfo& object = Declare(TypeSlot<engine::Object>(), typeid(engine::Object), "", true,
                                [](engine::Object* o) -> void* { return o; });
    object.name = "Object";
    object.draft.rawMethods.push_back({"IsNull", &IsNull});
    m_objectClass = &object;
}

ClassInfo& BindingContext::Declare(int slot, std::type_index type, const std::string& scriptName, bool isObject,
                                   void* (*fromObject)(engine::Object*)) {
    if (ClassInfo* existing = Find(slot)) {
        // A class first declared without a name can get one later. Marking it pending makes the
        // next BuildPending create its global table.
        if (!scriptName.empty() && (!existing->global || existing->name != scriptName)) {
            existing->name = scriptName;
            existing->global = true;
            existing->pending = true;
        }
        return *existing;
    }
    auto info = std::make_unique<ClassInfo>();
    info->slot = slot;
    info->type = type;
    info->isObject = isObject;
    info->fromObject = fromObject;
    info->global = !scriptName.empty();
    info->name = scriptName.empty() ? TypeName(type) : scriptName;

    lua_State* L = m_L;
    // The metatables exist before any member is built, so a box can be given its class at once.
    // Lua marks a userdata for finalization when the metatable is set, and only if __gc is present
    // at that moment, so the field goes in here and not in BuildPending.
    lua_newtable(L);
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0); // scripts see no metatable, so they neither reach the hooks nor change them
    lua_setfield(L, -2, "__metatable");
    info->metatable = luaL_ref(L, LUA_REGISTRYINDEX);
    // The second metatable has no __gc. NewValueBox uses it for trivially destructible values,
    // which spares the collector a finalizer call for each of them.
    lua_newtable(L);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    info->plainMetatable = luaL_ref(L, LUA_REGISTRYINDEX);

    // Slots are numbered across the process, so this interpreter may have gaps, which stay null.
    // The raw pointers remain valid as m_classes grows because each ClassInfo is allocated
    // separately.
    if (slot >= static_cast<int>(m_bySlot.size())) m_bySlot.resize(slot + 1, nullptr);
    m_bySlot[slot] = info.get();
    if (!isObject) m_byPlainType.emplace(type, info.get());
    m_classes.push_back(std::move(info));
    // A new class may be nearer to some dynamic types than the ones resolved so far.
    m_byDynamicType.clear();
    // Exact matches are put back straight away; answers found through a base are worked out again
    // on demand.
    for (const auto& cls : m_classes)
        if (cls->isObject) m_byDynamicType[cls->type] = cls.get();
    return *m_bySlot[slot];
}

// The depth is the longest path to a root: with bases at depth 0 and 2 the class is at 3. The
// result is cached until LinkClasses resets it to -1, because links may have been resolved by
// then.
int BindingContext::Depth(ClassInfo* cls) {
    if (cls->depth >= 0) return cls->depth;
    cls->depth = 0; // guards against a cycle
    int depth = 0;
    for (const auto& link : cls->bases)
        if (link.base) depth = std::max(depth, Depth(link.base) + 1);
    cls->depth = depth;
    return depth;
}

// An exact match on the dynamic type wins. Otherwise the deepest class whose fromObject accepts
// the object is taken, so with A at depth 1 and B at depth 2 both matching, B is chosen. On equal
// depth the class declared first stays, and Object is used when nothing matches. The answer is
// cached for the type, so the scan runs once until another class is declared.
ClassInfo* BindingContext::ResolveObject(engine::Object* object) {
    std::type_index type(typeid(*object));
    if (auto it = m_byDynamicType.find(type); it != m_byDynamicType.end()) return it->second;
    ClassInfo* best = m_objectClass;
    int bestDepth = -1;
    for (const auto& cls : m_classes) {
        if (!cls->isObject || !cls->fromObject || cls.get() == m_objectClass) continue;
        int depth = Depth(cls.get());
        if (depth > bestDepth && cls->fromObject(object)) {
            best = cls.get();
            bestDepth = depth;
        }
    }
    m_byDynamicType.emplace(type, best);
    return best;
}

void BindingContext::BuildPending(lua_State* L) {
    luaL_checkstack(L, 16, "building bindings");
    // By index: building a member (a list-valued constant) may declare a further class, which grows the list.
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        ClassInfo& info = *m_classes[i];
        if (!info.pending) continue;
        // The draft is taken out and the flag cleared before anything is built, so a declaration
        // made while building lands in a fresh draft and can mark the class pending again.
        ClassDraft draft = std::move(info.draft);
        info.draft.Clear();
        info.pending = false;

        // The own tables hold what this class itself declares and are kept across builds, adding
        // or replacing names. LinkClasses derives the flattened tables from them and can repeat
        // that at will.
        PushRefTable(L, info.ownMethods);
        AddCandidates(L, -1, draft.methods, EntryKind::Method);
        for (const auto& [name, fn] : draft.rawMethods) {
            lua_pushcfunction(L, fn);
            lua_setfield(L, -2, name.c_str());
        }
        lua_pop(L, 1);
        PushRefTable(L, info.ownGetters);
        AddAccessors(L, -1, *this, draft.getters);
        lua_pop(L, 1);
        PushRefTable(L, info.ownSetters);
        AddAccessors(L, -1, *this, draft.setters);
        lua_pop(L, 1);
        PushRefTable(L, info.ownMetas);
        AddCandidates(L, -1, draft.metas, EntryKind::Plain);
        lua_pop(L, 1);
        PushRefTable(L, info.ownExtras);
        if (!draft.indexGet.empty()) {
            PushIndexer(L, *this, "[]", std::move(draft.indexGet));
            lua_setfield(L, -2, "get");
        }
        if (!draft.indexSet.empty()) {
            PushIndexer(L, *this, "[]=", std::move(draft.indexSet));
            lua_setfield(L, -2, "set");
        }
        if (!draft.keyGet.empty()) {
            PushIndexer(L, *this, "[]", std::move(draft.keyGet));
            lua_setfield(L, -2, "keyget");
        }
        if (!draft.keySet.empty()) {
            PushIndexer(L, *this, "[]=", std::move(draft.keySet));
            lua_setfield(L, -2, "keyset");
        }
        lua_pop(L, 1);

        // Done once per class. The hooks capture the tables themselves as upvalues, and
        // LinkClasses later empties and refills those same tables, so the closures stay valid.
        // Replacing a table with a new one would cut the hooks off from it. The order of the
        // pushes is the upvalue order the hooks expect.
        if (!info.built) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, info.metatable);
            PushRefTable(L, info.members);
            PushRefTable(L, info.extras);
            lua_pushcclosure(L, &InstanceIndex, 2);
            lua_setfield(L, -2, "__index");
            PushRefTable(L, info.setters);
            PushRefTable(L, info.getters);
            PushRefTable(L, info.extras);
            lua_pushcclosure(L, &InstanceNewIndex, 3);
            lua_setfield(L, -2, "__newindex");
            lua_pop(L, 1);
            // Pushed and dropped just to create the references, which LinkClasses reads without
            // checking.
            PushRefTable(L, info.methods);
            PushRefTable(L, info.metas);
            lua_pop(L, 2);
            info.built = true;
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.metatable);
        // Set on every build because a later Declare may have changed the name.
        lua_pushstring(L, info.Name());
        lua_setfield(L, -2, "__name");
        lua_pop(L, 1);

        if (info.global) {
            PushGlobalPath(L, info.name);
            int classTable = lua_gettop(L);
            if (info.classTable == LUA_NOREF) {
                lua_pushvalue(L, classTable);
                info.classTable = luaL_ref(L, LUA_REGISTRYINDEX);
            }
            for (const auto& [name, candidates] : draft.statics.entries) {
                // Raw writes are needed here: after an earlier build the class table carries
                // StaticNewIndex, which an ordinary assignment of a new name would call.
                lua_pushstring(L, name.c_str());
                PushCandidates(L, name, candidates, EntryKind::Static, classTable);
                lua_rawset(L, classTable);
            }
            for (const auto& [name, fn] : draft.rawStatics) {
                lua_pushstring(L, name.c_str());
                lua_pushcfunction(L, fn);
                lua_rawset(L, classTable);
            }
            for (const auto& [name, push] : draft.values) {
                lua_pushstring(L, name.c_str());
                push(L);
                lua_rawset(L, classTable);
            }
            PushRefTable(L, info.staticGetters);
            AddCandidates(L, -1, draft.staticGetters, EntryKind::Static);
            lua_pop(L, 1);
            PushRefTable(L, info.staticSetters);
            AddCandidates(L, -1, draft.staticSetters, EntryKind::Static);
            lua_pop(L, 1);

            // An existing metatable is reused and its hooks overwritten. Either way the metatable
            // ends up on top, above the class table.
            if (!lua_getmetatable(L, classTable)) {
                lua_newtable(L);
                lua_pushvalue(L, -1);
                lua_setmetatable(L, classTable);
            }
            PushRefTable(L, info.staticGetters);
            lua_pushcclosure(L, &StaticIndex, 1);
            lua_setfield(L, -2, "__index");
            PushRefTable(L, info.staticSetters);
            PushRefTable(L, info.staticGetters);
            lua_pushcclosure(L, &StaticNewIndex, 2);
            lua_setfield(L, -2, "__newindex");
            PushRefTable(L, info.staticGetters);
            lua_pushcclosure(L, &ClassPairs, 1);
            lua_setfield(L, -2, "__pairs");
            lua_pushstring(L, info.Name());
            lua_pushcclosure(L, &ClassToString, 1);
            lua_setfield(L, -2, "__tostring");
            // A rebuild whose draft has no constructors leaves the earlier __call in place.
            if (!draft.constructors.empty()) {
                PushCandidates(L, info.name, std::move(draft.constructors), EntryKind::Constructor);
                lua_setfield(L, -2, "__call");
            }
            lua_pop(L, 2);
        }
    }
    // Linking waits until all classes are built, since a base can be declared after the class that
    // derives from it.
    LinkClasses(L);
}

void BindingContext::LinkClasses(lua_State* L) {
    for (const auto& holder : m_classes) {
        ClassInfo& info = *holder;
        info.depth = -1;
        bool objectBase = false;
        // Bases are recorded by slot and looked up on every link, so a base registered since the
        // last time is picked up. One that is still absent is logged and contributes no members.
        for (auto& link : info.bases) {
            link.base = Find(link.slot);
            if (!link.base) Log::Warning("Lua bindings: a base class of " + info.name + " is not registered");
            else if (link.base->isObject) objectBase = true;
        }
        // An object class with no object base inherits from Object, which is how it gets IsNull.
        // The link has no upcast function, and the flag keeps it from being added twice.
        if (info.isObject && &info != m_objectClass && !objectBase && !info.implicitObjectBase) {
            info.bases.push_back({m_objectClass->slot, nullptr, m_objectClass});
            info.implicitObjectBase = true;
        }
    }
    std::vector<ClassInfo*> done;
    // Brings the bases up to date first, so their flat tables already include everything from
    // further up and one level of copying is enough.
    std::function<void(ClassInfo&)> flatten = [&](ClassInfo& info) {
        if (std::find(done.begin(), done.end(), &info) != done.end()) return;
        done.push_back(&info); // before the bases: a cycle ends here
        for (auto& link : info.bases)
            if (link.base) flatten(*link.base);
        struct Pair {
            int own;
            int flat;
        };
        const Pair pairs[] = {{info.ownMethods, info.methods},
                              {info.ownGetters, info.getters},
                              {info.ownSetters, info.setters},
                              {info.ownMetas, info.metas},
                              {info.ownExtras, info.extras}};
        // Own entries go in first, then those of each base in order. As CopyMissing does not
        // overwrite, a class hides its bases and an earlier base hides a later one.
        for (int k = 0; k < 5; ++k) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, pairs[k].flat);
            ClearTable(L, -1);
            lua_rawgeti(L, LUA_REGISTRYINDEX, pairs[k].own);
            CopyMissing(L, -1, -2);
            lua_pop(L, 1);
            for (auto& link : info.bases) {
                if (!link.base) continue;
                const int baseFlat[] = {link.base->methods, link.base->getters, link.base->setters,
                                        link.base->metas, link.base->extras};
                lua_rawgeti(L, LUA_REGISTRYINDEX, baseFlat[k]);
                CopyMissing(L, -1, -2);
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        // Methods and getters share one table so that an instance read needs a single lookup.
        // Methods are copied first and win over a getter of the same name.
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.members);
        ClearTable(L, -1);
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.methods);
        CopyMissing(L, -1, -2);
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.getters);
        CopyMissing(L, -1, -3);
        lua_pop(L, 3);
        // The metatable: operators (own and inherited), then defaults for what is still missing.
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.metatable);
        int mt = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.metas);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // The key is copied because lua_rawset uses one and lua_next needs the other. These
            // writes overwrite what the metatable held under the same name.
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, mt);
        }
        lua_pop(L, 1);
        if (lua_getfield(L, mt, "__tostring") == LUA_TNIL) {
            lua_pushcfunction(L, &BoxToString);
            lua_setfield(L, mt, "__tostring");
        }
        lua_pop(L, 1);
        // Value classes get no default __eq, so without an operator of their own two of their
        // userdata are equal only when they are the same one. The lookup may leave a value on the
        // stack, which lua_settop removes.
        if (!info.isValue && lua_getfield(L, mt, "__eq") == LUA_TNIL) {
            lua_pushcfunction(L, &BoxEq);
            lua_setfield(L, mt, "__eq");
        }
        lua_settop(L, mt);
        // Copied last, once operators and defaults are in place, so both metatables behave alike.
        // __gc is then taken out again to keep trivial values free of finalizers.
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.plainMetatable);
        ClearTable(L, -1);
        CopyMissing(L, mt, -1);
        lua_pushnil(L);
        lua_setfield(L, -2, "__gc");
        lua_settop(L, mt - 1);
    };
    for (const auto& holder : m_classes)
        if (holder->built) flatten(*holder);
}

void BindingContext::LinkEvent(const void* event, std::function<bool()> alive,
                               std::function<void(const void*)> detach) {
    // Events are keyed by address, and an address can be reused after an event dies. A live link
    // is kept, while a dead one is replaced by the new event's.
    auto it = m_events.find(event);
    if (it != m_events.end() && it->second.alive()) return;
    m_events[event] = EventLink{std::move(alive), std::move(detach)};
}

void BindingContext::DetachEvents() {
    // Asking alive first avoids calling detach on an event that is already gone. The life pointer
    // identifies which handlers belong to this interpreter.
    for (auto& [event, link] : m_events)
        if (link.alive()) link.detach(m_life.get());
    m_events.clear();
}

// There is room for one message and its traceback, so a newer one replaces the old. The registry
// slot is made on first use and then overwritten.
void BindingContext::CarryTraceback(lua_State* L, int idx, const std::string& traceback) {
    if (traceback.empty()) return;
    lua_pushvalue(L, idx);
    if (m_carriedMessage == LUA_NOREF) {
        m_carriedMessage = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_rawseti(L, LUA_REGISTRYINDEX, m_carriedMessage);
    }
    m_carriedTraceback = traceback;
}

// Matches by raw equality, which for strings means equal content and for tables the same table. On
// a mismatch the carried traceback stays for a later call. idx has to be absolute, because the
// message is pushed before the comparison.
bool BindingContext::TakeCarriedTraceback(lua_State* L, int idx, std::string& traceback) {
    if (m_carriedTraceback.empty()) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_carriedMessage);
    const bool same = lua_rawequal(L, idx, -1);
    lua_pop(L, 1);
    if (!same) return false;
    traceback = std::move(m_carriedTraceback);
    m_carriedTraceback.clear();
    // Drops the message so the registry does not keep it alive.
    lua_pushnil(L);
    lua_rawseti(L, LUA_REGISTRYINDEX, m_carriedMessage);
    return true;
}

void BindingContext::CheckNotClosing(lua_State* L) {
    if (From(L)->Closing()) luaL_error(L, "cannot hand a C++ value to Lua: the interpreter is closing");
}

// Small amounts add up until they reach 64 KiB. Two calls of 40000 bytes make 80000, which gives a
// step of 78 KiB and leaves 128 bytes as debt. The cap of 1048576 KiB keeps the figure within an
// int, and anything above it stays in the debt for the next call.
void BindingContext::AccountHeld(lua_State* L, std::size_t bytes) {
    constexpr std::size_t STEP_BYTES = 64 * 1024;
    m_heldDebt += bytes;
    if (m_heldDebt < STEP_BYTES) return;
    const int kilobytes = static_cast<int>(std::min<std::size_t>(m_heldDebt / 1024, 1u << 20));
    m_heldDebt -= static_cast<std::size_t>(kilobytes) * 1024;
    // Only while the collector runs: a script that stopped it keeps it stopped, and a finalizer cannot step it.
    if (lua_gc(L, LUA_GCISRUNNING) == 1) lua_gc(L, LUA_GCSTEP, kilobytes);
}

void PushObject(lua_State* L, engine::Object* object, std::shared_ptr<void> keep, std::size_t heldBytes) {
    if (!object || !object->Life()->alive) {
        lua_pushnil(L);
        return;
    }
    BindingContext* ctx = BindingContext::From(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ctx->ObjectCacheRef());
    const lua_Integer id = object->GetInstanceID();
    if (lua_rawgeti(L, -1, id) == LUA_TUSERDATA) {
        BoxHeader* box = ToBox(L, -1);
        // The instance id is just the key, so the box is also checked to hold this very object. A
        // cached box without a keeper takes the one passed in, so an object first pushed without
        // one becomes held from then on.
        if (box && box->kind == BoxKind::Object && static_cast<ObjectBox*>(box)->Get() == object) {
            auto* objectBox = static_cast<ObjectBox*>(box);
            if (keep && !objectBox->keep) objectBox->keep = std::move(keep);
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    ClassInfo* cls = ctx->ResolveObject(object);
    // Checked after the cache lookup, so a userdata that already exists can still be pushed during
    // closing, and before the allocation, so no box is left without a finalizer.
    BindingContext::CheckNotClosing(L);
    void* mem = lua_newuserdatauv(L, sizeof(ObjectBox), 0);
    auto* box = new (mem) ObjectBox();
    box->kind = BoxKind::Object;
    box->cls = cls;
    box->ptr = cls->fromObject(object);
    box->ref = engine::Ref<engine::Object>(object);
    // Noted before keep is moved from, as the accounting at the end depends on it.
    const bool asset = keep != nullptr;
    box->keep = std::move(keep);
    box->destroy = &DestroyBox<ObjectBox>;
    // The box is filled in completely before it gets its metatable, because from then on the
    // finalizer may run on it.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, id);
    lua_remove(L, -2);
    // Comes last because it may run a collector step; by now the userdata is on the stack and
    // cannot be collected.
    if (asset && heldBytes) ctx->AccountHeld(L, heldBytes);
}

void PushShared(lua_State* L, const ClassInfo* cls, void* ptr, std::shared_ptr<void> sp, std::size_t heldBytes) {
    BindingContext* ctx = BindingContext::From(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ctx->ObjectCacheRef());
    // Light userdata keys cannot clash with the integer ids that PushObject uses in the same
    // cache.
    lua_pushlightuserdata(L, ptr);
    if (lua_rawget(L, -2) == LUA_TUSERDATA) {
        BoxHeader* box = ToBox(L, -1);
        // An object and its first member can share an address, so a matching pointer is not
        // enough: the cached box must be of the requested class or one derived from it. Otherwise
        // a new box takes over the cache entry, and the old userdata goes on working with its own
        // share of ownership.
        if (box && box->kind == BoxKind::Shared && box->ptr == ptr && DerivesFrom(box->cls, cls)) {
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    BindingContext::CheckNotClosing(L);
    void* mem = lua_newuserdatauv(L, sizeof(SharedBox), 0);
    auto* box = new (mem) SharedBox();
    box->kind = BoxKind::Shared;
    box->cls = cls;
    box->ptr = ptr;
    box->sp = std::move(sp);
    box->destroy = &DestroyBox<SharedBox>;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -2);
    // The stack is cache, userdata, key, userdata, so -4 is the cache.
    lua_rawset(L, -4);
    lua_remove(L, -2);
    if (heldBytes) ctx->AccountHeld(L, heldBytes);
}

} // namespace engine::lua
