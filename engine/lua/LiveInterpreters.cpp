#include "engine/lua/LiveInterpreters.h"

#include <algorithm>

#include <lua.hpp>

#include "engine/lua/LuaState.h"

namespace engine::lua {

namespace {
bool IsOpen(const std::weak_ptr<LuaLife>& weak) {
    const std::shared_ptr<LuaLife> life = weak.lock();
    return life && life->alive && life->L;
}
} // namespace

void LiveInterpreters::Add(const LuaState& state) {
    if (!state.IsOpen()) return;
    const std::shared_ptr<LuaLife>& life = state.Life();
    const bool known = std::any_of(m_lives.begin(), m_lives.end(),
                                   [&](const std::weak_ptr<LuaLife>& w) { return w.lock() == life; });
    if (!known) m_lives.push_back(life);
}

int LiveInterpreters::FullCollect() {
    std::erase_if(m_lives, [](const std::weak_ptr<LuaLife>& w) { return !IsOpen(w); });
    int collected = 0;
    // A copy: a finalizer may create an interpreter that is added meanwhile.
    const std::vector<std::weak_ptr<LuaLife>> lives = m_lives;
    for (const std::weak_ptr<LuaLife>& weak : lives) {
        // A finalizer run by an earlier collection may have closed a later interpreter.
        const std::shared_ptr<LuaLife> life = weak.lock();
        if (!life || !life->alive || !life->L) continue;
        lua_gc(life->L, LUA_GCCOLLECT);
        ++collected;
    }
    return collected;
}

std::size_t LiveInterpreters::OpenCount() const {
    return static_cast<std::size_t>(std::count_if(m_lives.begin(), m_lives.end(), IsOpen));
}

} // namespace engine::lua
