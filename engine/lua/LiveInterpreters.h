#pragma once
// The open interpreters of one engine, so that code freeing memory (a part of a scene leaving the view) can run
// a full garbage collection in each of them. Whoever creates an interpreter for the engine adds it; a closed or
// destroyed interpreter drops out by itself. Kept as a runtime service; main thread only.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/lua/LuaLife.h"

namespace engine {

class LuaState;

namespace lua {

class LiveInterpreters {
public:
    void Add(const LuaState& state);
    // A full collection in each open interpreter added; answers how many it collected.
    int FullCollect();
    std::size_t OpenCount() const;

private:
    std::vector<std::weak_ptr<LuaLife>> m_lives;
};

} // namespace lua
} // namespace engine
