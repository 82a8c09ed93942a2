/*
 * Collects classes and enums, then registers them into an interpreter in one protected run:
 * declare all classes, bind them, fill the enum tables, build. The list itself is not changed by
 * registering.
 */
#include "engine/lua/ClassList.h"

#include "engine/lua/Protected.h"
#include "engine/runtime/Log.h"

namespace engine::lua {

ClassList& ClassList::Enum(std::string name, std::vector<std::pair<std::string, long long>> members) {
    m_enums.push_back({std::move(name), std::move(members)});
    return *this;
}

ClassList& ClassList::Append(const ClassList& other) {
    m_classes.insert(m_classes.end(), other.m_classes.begin(), other.m_classes.end());
    m_enums.insert(m_enums.end(), other.m_enums.begin(), other.m_enums.end());
    return *this;
}

bool ClassList::RegisterInto(LuaState& state, std::string* error) const {
    BindingContext* ctx = state.Bindings();
    if (!ctx) {
        if (error) *error = "the Lua interpreter is closed";
        return false;
    }
    std::string failure;
    // A Lua error raised inside ends the run and comes back as false with its text in failure,
    // which is logged and copied to the caller.
    bool ok = RunProtected(
        state.Raw(),
        [&](lua_State* L) {
            std::vector<ClassInfo*> infos;
            infos.reserve(m_classes.size());
            // All classes are declared before the first Bind runs, so one may name a class that
            // stands later in the list. infos[i] belongs to m_classes[i].
            for (const auto& entry : m_classes) infos.push_back(&entry.declare(*ctx, entry.name));
            for (std::size_t i = 0; i < m_classes.size(); ++i) m_classes[i].bind(*ctx, *infos[i]);
            for (const auto& e : m_enums) {
                PushGlobalPath(L, e.name);
                for (const auto& [member, value] : e.members) {
                    lua_pushinteger(L, static_cast<lua_Integer>(value));
                    lua_setfield(L, -2, member.c_str());
                }
                lua_pop(L, 1);
            }
            // Building comes last, when every draft is filled.
            ctx->BuildPending(L);
        },
        &failure);
    if (!ok) {
        Log::Error("Lua bindings could not be registered: " + failure);
        if (error) *error = failure;
    }
    return ok;
}

} // namespace engine::lua
