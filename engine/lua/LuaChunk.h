#pragma once
// Script source found by a module loader: the bytes to run and the name the chunk is known by in messages.
#include <functional>
#include <optional>
#include <string>

namespace engine {

struct LuaChunk {
    std::string bytes;     // Lua source text (binary-safe)
    std::string chunkName; // shown in error messages and tracebacks, e.g. "ui/menu.lua.txt"
};

// Answers the chunk for a module name as given to require ("ui.menu"), or nothing to let the next loader try.
using LuaModuleLoader = std::function<std::optional<LuaChunk>(const std::string& moduleName)>;

} // namespace engine
