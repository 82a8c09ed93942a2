/*
 * Narrows a list of engine objects to textures with a run-time cast per entry.
 */
#include "startup/lua/LuaExtensions.h"

#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"

std::vector<std::shared_ptr<engine::Texture2D>> LuaExtensions::ToTextureArray(
    const std::vector<std::shared_ptr<engine::Object>>& list) {
    std::vector<std::shared_ptr<engine::Texture2D>> out;
    out.reserve(list.size());
    // A failed cast pushes null, so indexes stay aligned: texture, text, texture gives texture,
    // null, texture.
    for (const auto& o : list) out.push_back(std::dynamic_pointer_cast<engine::Texture2D>(o));
    return out;
}

void LuaExtensions::Bind(engine::lua::ClassBuilder<LuaExtensions>& c) { c.Static("ToTextureArray", &LuaExtensions::ToTextureArray); }
