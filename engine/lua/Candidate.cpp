/*
 * Turns a list of candidates into one Lua closure whose first upvalue is a userdata owning the C++
 * callables. A lone candidate gets a closure that invokes it directly, while several share one
 * that scores each against the arguments on every call and invokes the winner. The entry kind is a
 * template argument, so where self and the arguments start is settled when the closure is made,
 * except for statics, which look at their first argument.
 */
#include "engine/lua/Candidate.h"

#include <string>
#include <utility>

#include "engine/lua/BindingContext.h"

namespace engine::lua {
namespace {

struct OverloadSet {
    std::string name;
    std::vector<Candidate> candidates;
};

// Upvalue 2 is the class table, or nil when none was given; nil can't equal a table, so such a
// closure reads from 1. The raw comparison keeps an `__eq` metamethod from running.
int StaticBase(lua_State* L) {
    return (lua_type(L, 1) == LUA_TTABLE && lua_rawequal(L, 1, lua_upvalueindex(2))) ? 2 : 1;
}

template <int Kind>
int Single(lua_State* L) {
    // With one candidate there is nothing to choose, so neither the argument count nor the score
    // is checked here.
    const Candidate* c = GcObjectAt<Candidate>(L, lua_upvalueindex(1));
    int base = 1;
    if constexpr (Kind == static_cast<int>(EntryKind::Static)) base = StaticBase(L);
    else if constexpr (Kind == static_cast<int>(EntryKind::Constructor)) base = 2;
    return c->invoke(L, c->data.get(), base);
}

std::string ArgTypeName(lua_State* L, int idx) {
    if (luaL_getmetafield(L, idx, "__name") == LUA_TSTRING) {
        std::string name = lua_tostring(L, -1);
        lua_pop(L, 1);
        return name;
    }
    return luaL_typename(L, idx);
}

// Reports a wrong count apart from wrong types: the types are listed only if some candidate
// accepts n arguments.
[[noreturn]] void NoMatch(lua_State* L, const OverloadSet& set, int first, int n) {
    bool countFits = false;
    for (const auto& c : set.candidates)
        if (n >= c.minArgs && n <= c.maxArgs) countFits = true;
    if (!countFits) {
        luaL_error(L, "no overload of '%s' takes %d argument%s", set.name.c_str(), n, n == 1 ? "" : "s");
    } else {
        std::string types;
        for (int i = 0; i < n; ++i) {
            if (i) types += ", ";
            types += ArgTypeName(L, first + i);
        }
        luaL_error(L, "no overload of '%s' fits the arguments (%s)", set.name.c_str(), types.c_str());
    }
    __builtin_unreachable();
}

template <int Kind>
int Dispatch(lua_State* L) {
    const OverloadSet* set = GcObjectAt<OverloadSet>(L, lua_upvalueindex(1));
    int base = 1;
    int first = 1; // the first argument that counts for the choice
    if constexpr (Kind == static_cast<int>(EntryKind::Static)) {
        base = first = StaticBase(L);
    } else if constexpr (Kind == static_cast<int>(EntryKind::Method)) {
        // base stays 1 so that the candidate still reads self, which is left out of the count.
        first = 2;
    } else if constexpr (Kind == static_cast<int>(EntryKind::Constructor)) {
        base = first = 2;
    }
    // For `obj:F(1, 2)` the top is 3 and first is 2, so n is 2. A method called with nothing at
    // all gives -1, raised to 0.
    int n = lua_gettop(L) - first + 1;
    if (n < 0) n = 0;
    const Candidate* best = nullptr;
    int bestScore = -1;
    bool bestExact = false;
    for (const auto& c : set->candidates) {
        if (n < c.minArgs || n > c.maxArgs) continue;
        int score = c.score(L, base, n);
        if (score < 0) continue;
        bool exact = c.maxArgs == n;
        // On equal scores a candidate whose maximum is exactly n beats one with optional arguments
        // left over, even if registered later; otherwise the earlier one stays.
        if (score > bestScore || (score == bestScore && exact && !bestExact)) {
            best = &c;
            bestScore = score;
            bestExact = exact;
        }
    }
    if (!best) NoMatch(L, *set, first, n);
    return best->invoke(L, best->data.get(), base);
}

} // namespace

void PushCandidates(lua_State* L, const std::string& name, std::vector<Candidate> candidates, EntryKind kind,
                    int classTable) {
    if (candidates.empty()) {
        lua_pushnil(L);
        return;
    }
    // Made absolute before the userdata is pushed, since a relative index such as -1 would then
    // name the userdata.
    if (classTable) classTable = lua_absindex(L, classTable);
    lua_CFunction fn;
    if (candidates.size() == 1) {
        NewGcObject<Candidate>(L, std::move(candidates.front()));
        switch (kind) {
        case EntryKind::Static: fn = &Single<static_cast<int>(EntryKind::Static)>; break;
        case EntryKind::Method: fn = &Single<static_cast<int>(EntryKind::Method)>; break;
        case EntryKind::Constructor: fn = &Single<static_cast<int>(EntryKind::Constructor)>; break;
        default: fn = &Single<static_cast<int>(EntryKind::Plain)>; break;
        }
    } else {
        NewGcObject<OverloadSet>(L, OverloadSet{name, std::move(candidates)});
        switch (kind) {
        case EntryKind::Static: fn = &Dispatch<static_cast<int>(EntryKind::Static)>; break;
        case EntryKind::Method: fn = &Dispatch<static_cast<int>(EntryKind::Method)>; break;
        case EntryKind::Constructor: fn = &Dispatch<static_cast<int>(EntryKind::Constructor)>; break;
        default: fn = &Dispatch<static_cast<int>(EntryKind::Plain)>; break;
        }
    }
    // Only static closures carry a second upvalue, and it is pushed even when nil because
    // StaticBase reads it.
    if (kind == EntryKind::Static) {
        if (classTable) lua_pushvalue(L, classTable);
        else lua_pushnil(L);
        lua_pushcclosure(L, fn, 2);
    } else {
        lua_pushcclosure(L, fn, 1);
    }
}

} // namespace engine::lua
