/*
 * Turns a script's class table into an asset kind by comparing it with the tables of the bound
 * classes, then asking the kind registry.
 */
#include "engine/assets/ScriptAssetKind.h"

#include "engine/assets/AssetKindRegistry.h"
#include "engine/lua/BindingContext.h"

namespace engine {

std::string AssetKindOfClassTable(lua_State* L, int idx) {
    // Made absolute because each class table pushed below would shift a relative index.
    idx = lua_absindex(L, idx);
    lua::BindingContext* ctx = lua::BindingContext::From(L);
    for (const auto& cls : ctx->Classes()) {
        if (cls->classTable == LUA_NOREF) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
        bool same = lua_rawequal(L, -1, idx);
        lua_pop(L, 1);
        if (!same) continue;
        if (cls.get() == ctx->ObjectClass()) return {};
        std::string kind = AssetKindRegistry::KindForType(cls->type);
        if (!kind.empty()) return kind;
        // With no dot in the name, npos + 1 wraps to 0 and the whole name is kept.
        std::string shortName = cls->name.substr(cls->name.rfind('.') + 1);
        if (AssetKindRegistry::IsRegistered(shortName)) return shortName;
        lua::ArgError(L, idx, lua_pushfstring(L, "%s is not a kind of asset", cls->Name()));
    }
    lua::ArgError(L, idx, "a class table or a kind name expected");
}

} // namespace engine
