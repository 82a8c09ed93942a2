#pragma once
// Which entries of a list of engine objects are 2D textures: a list as long as the given one, holding each
// texture at its place and nothing elsewhere.
#include <memory>
#include <vector>

#include "engine/lua/BindFwd.h"

namespace engine {
class Object;
class Texture2D;
} // namespace engine

struct LuaExtensions {
    static std::vector<std::shared_ptr<engine::Texture2D>> ToTextureArray(const std::vector<std::shared_ptr<engine::Object>>& list);

    static void Bind(engine::lua::ClassBuilder<LuaExtensions>& c);
};
