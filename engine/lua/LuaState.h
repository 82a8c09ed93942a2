#pragma once
// One Lua interpreter: the standard libraries, the binding layer, module loaders asked by `require`, chunks run
// in protected mode (success, or the error's message and traceback), handles on its globals, and garbage
// collection steps. Closing is idempotent and also happens in the destructor; from then on every handle into
// the interpreter is a harmless no-op and the event handlers its scripts added are removed.
// An interpreter and its handles belong to one thread. Closing it from inside one of its own calls (a handler,
// a chunk, a coroutine) is refused: Close throws std::logic_error, which a script sees as a Lua error. While it
// closes, finalizers still run but can no longer add event handlers.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/lua/LuaChunk.h"
#include "engine/lua/LuaLife.h"
#include "engine/lua/LuaRef.h"

struct lua_State;

namespace engine {

namespace lua {
class BindingContext;
}

class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    void Close();
    bool IsOpen() const { return m_L != nullptr; }

    // The raw interpreter (null once closed), for code that talks to the Lua C API itself.
    lua_State* Raw() const { return m_L; }
    // The lifetime token that handles check; its `alive` turns false on Close.
    const std::shared_ptr<LuaLife>& Life() const { return m_life; }
    // The binding layer's state in this interpreter (null once closed).
    lua::BindingContext* Bindings() const { return m_bindings.get(); }

    // Adds a loader asked by `require` before the standard searchers (loaders are asked in the order added).
    // The chunk is compiled under the loader's chunk name, which error messages and tracebacks then show.
    void AddModuleLoader(LuaModuleLoader loader);

    // Runs Lua source (text, binary-safe) as a chunk under the given name, with env as its _ENV when given
    // (globals it writes land in env), in protected mode; the results are the chunk's return values.
    LuaCallResult DoString(std::string_view code, const std::string& chunkName = "chunk",
                           const LuaTable& env = LuaTable()) const;
    // Compiles without running: on success the first value is the chunk's function.
    LuaCallResult Load(std::string_view code, const std::string& chunkName = "chunk",
                       const LuaTable& env = LuaTable()) const;

    LuaTable Globals() const;
    LuaTable NewTable() const;
    template <class T>
    std::optional<T> GetGlobal(const std::string& name) const {
        return Globals().Get<T>(name);
    }
    template <class V>
    bool SetGlobal(const std::string& name, const V& value) const {
        return Globals().Set(name, value);
    }

    // One incremental garbage-collection step (the per-frame tick) and a full collection.
    void Tick() const;
    void FullCollect() const;
    std::size_t MemoryBytes() const;

private:
    bool InsideOwnCall() const;
    LuaCallResult LoadChunk(std::string_view code, const std::string& chunkName, const LuaTable& env) const;

    lua_State* m_L = nullptr;
    std::shared_ptr<LuaLife> m_life;
    std::unique_ptr<lua::BindingContext> m_bindings;
};

} // namespace engine
