/*
 * Sets up a Lua interpreter, runs source text in it and takes it down again. The constructor
 * creates the raw state, then the life token, then the binding context that is given both, and
 * does the rest of the setup in protected mode. Source passes through LoadChunk, which leaves a
 * compiled function on the stack for DoString to call or Load to wrap in a handle. After Close,
 * later calls do nothing or answer a failure or an empty value.
 */
#include "engine/lua/LuaState.h"

#include <stdexcept>

#include <lua.hpp>

#include "engine/lua/BindingContext.h"
#include "engine/lua/Protected.h"
#include "engine/runtime/Log.h"

namespace engine {

using lua::BindingContext;

namespace {

int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    Log::Error(std::string("Lua error outside a protected call: ") + (message ? message : "?"));
    return 0; // Lua aborts after this
}

// The searcher put in front of package.searchers: asks the C++ loaders, in order.
int Searcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    auto& loaders = BindingContext::From(L)->Loaders();
    for (std::size_t i = 0; i < loaders.size(); ++i) {
        std::optional<LuaChunk> chunk;
        std::string failure;
        try {
            chunk = loaders[i](name);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) return luaL_error(L, "module loader failed for '%s': %s", name, failure.c_str());
        if (!chunk) continue;
        // The leading @ marks a file name, so messages start with ui/menu.lua:3: and not with
        // [string "..."]:3:.
        std::string chunkName = "@" + chunk->chunkName;
        if (luaL_loadbufferx(L, chunk->bytes.data(), chunk->bytes.size(), chunkName.c_str(), "t") != LUA_OK)
            return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", name, chunk->chunkName.c_str(),
                              lua_tostring(L, -1));
        // require passes this second result on to the chunk as its second argument, after the
        // module name.
        lua_pushlstring(L, chunk->chunkName.data(), chunk->chunkName.size());
        return 2;
    }
    // Returning a string instead of a function makes require go on to the next searcher and put
    // the text in its final error.
    lua_pushfstring(L, "no module loader answered '%s'", name);
    return 1;
}

// load() as scripts see it compiles source text only, whatever mode it is asked for: Lua does not check
// precompiled chunks, and a crafted one can corrupt the interpreter.
int LoadTextOnly(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 3) lua_settop(L, 3); // an absent env (argument 4) must stay absent
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    // For load(s) the stack is now s, nil, "t"; with the original load inserted below, the call
    // passes those 3 arguments.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void InstallTextOnlyLoad(lua_State* L) {
    lua_getglobal(L, "load");
    lua_pushcclosure(L, &LoadTextOnly, 1);
    lua_setglobal(L, "load");
}

void InstallSearcher(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // Runs from the top down so that no entry is overwritten before it has moved: with 4 entries,
    // 4 goes to 5, then 3 to 4, until slot 1 is free.
    for (lua_Integer i = n; i >= 1; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, &Searcher);
    lua_rawseti(L, -2, 1);
    lua_pop(L, 2);
}

} // namespace

LuaState::LuaState() {
    m_L = luaL_newstate();
    if (!m_L) throw std::runtime_error("cannot create a Lua interpreter");
    lua_atpanic(m_L, &Panic);
    m_life = std::make_shared<LuaLife>();
    m_life->L = m_L;
    m_life->alive = true;
    m_bindings = std::make_unique<BindingContext>(m_L, m_life);
    std::string error;
    bool ok = lua::RunProtected(
        m_L,
        [this](lua_State* L) {
            // The libraries come first, since both installers change globals that they define.
            luaL_openlibs(L);
            InstallTextOnlyLoad(L);
            InstallSearcher(L);
            m_bindings->BuildPending(L);
        },
        &error);
    if (!ok) {
        // A constructor that throws gets no destructor call, so the interpreter has to be closed
        // here.
        Close();
        throw std::runtime_error("cannot set up a Lua interpreter: " + error);
    }
}

LuaState::~LuaState() {
    if (m_L && InsideOwnCall()) {
        // Freeing an interpreter that is still running would pull its stack away under it: leak it instead.
        Log::Error("a Lua interpreter was destroyed from inside one of its own calls; it is left open");
        m_life->alive = false;
        m_life->L = nullptr;
        static_cast<void>(m_bindings.release());
        return;
    }
    Close();
}

// Level 0 exists only while a function runs on the main thread; a script's coroutine counts, as
// the main thread is then inside the resume.
bool LuaState::InsideOwnCall() const {
    lua_Debug ar;
    return m_L && lua_getstack(m_L, 0, &ar) != 0;
}

void LuaState::Close() {
    if (!m_L) return;
    if (InsideOwnCall()) throw std::logic_error("cannot close the Lua interpreter from inside one of its own calls");
    m_bindings->DetachEvents();
    m_bindings->SetClosing();
    // Cleared before lua_close, because finalizers run in there and may release handles, which
    // must no longer touch the registry; the bindings go last, as finalizers can still reach them.
    m_life->alive = false;
    lua_close(m_L);
    m_L = nullptr;
    m_life->L = nullptr;
    m_bindings.reset();
}

void LuaState::AddModuleLoader(LuaModuleLoader loader) {
    if (m_bindings && loader) m_bindings->Loaders().push_back(std::move(loader));
}

LuaCallResult LuaState::LoadChunk(std::string_view code, const std::string& chunkName, const LuaTable& env) const {
    if (!m_L) return LuaCallResult::Failure("the Lua interpreter is closed");
    // LuaRef::Push would push nil for a foreign table and leave the chunk without an environment.
    if (env.IsValid() && env.Life() != m_life)
        return LuaCallResult::Failure("the environment table belongs to another interpreter");
    const std::string name = "@" + chunkName;
    if (luaL_loadbufferx(m_L, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
        LuaCallResult failure = LuaCallResult::Failure(lua_tostring(m_L, -1) ? lua_tostring(m_L, -1) : "?");
        lua_pop(m_L, 1);
        return failure;
    }
    if (env.IsValid()) {
        env.Push(m_L);
        // The first upvalue of a loaded chunk is its _ENV; lua_setupvalue pops the table only when
        // it succeeds.
        if (!lua_setupvalue(m_L, -2, 1)) lua_pop(m_L, 1);
    }
    LuaCallResult loaded;
    loaded.ok = true;
    return loaded; // the function stays on the stack
}

LuaCallResult LuaState::DoString(std::string_view code, const std::string& chunkName, const LuaTable& env) const {
    LuaCallResult loaded = LoadChunk(code, chunkName, env);
    if (!loaded.ok) return loaded;
    return lua::ProtectedCall(m_L, 0);
}

LuaCallResult LuaState::Load(std::string_view code, const std::string& chunkName, const LuaTable& env) const {
    LuaCallResult loaded = LoadChunk(code, chunkName, env);
    if (loaded.ok) loaded.values.push_back(LuaRef::Pop(m_L));
    return loaded;
}

LuaTable LuaState::Globals() const {
    if (!m_L) return {};
    lua_pushglobaltable(m_L);
    LuaTable globals(m_L, -1);
    lua_pop(m_L, 1);
    return globals;
}

LuaTable LuaState::NewTable() const {
    if (!m_L) return {};
    lua_newtable(m_L);
    LuaTable table(m_L, -1);
    lua_pop(m_L, 1);
    return table;
}

void LuaState::Tick() const {
    if (m_L) lua_gc(m_L, LUA_GCSTEP, 0);
}

void LuaState::FullCollect() const {
    if (m_L) lua_gc(m_L, LUA_GCCOLLECT);
}

std::size_t LuaState::MemoryBytes() const {
    if (!m_L) return 0;
    // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the remaining bytes: 3 and 100 make 3172.
    return static_cast<std::size_t>(lua_gc(m_L, LUA_GCCOUNT)) * 1024 + static_cast<std::size_t>(lua_gc(m_L, LUA_GCCOUNTB));
}

} // namespace engine
