/*
 * Runs and closes interpreters and fetches script assets for the Lua hosts. The interpreter steps
 * turn a standard exception into a log entry, silence or false; the two loaders add no such guard
 * and answer null when the result is not a text asset.
 */
#include "startup/lua/LuaHostSteps.h"

#include <exception>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "packages/loading/ResourcesManager.h"

namespace luahost {

void SafeDoString(engine::LuaState* luaEnv, const std::string& text, bool isLoggingError) {
    if (!luaEnv || !luaEnv->IsOpen()) return;
    std::string message, trace;
    // Failure comes in two forms: a result that is not ok, which brings a traceback, or a C++
    // exception, which leaves the trace empty.
    try {
        engine::LuaCallResult r = luaEnv->DoString(text, "chunk");
        if (r.ok) return;
        message = r.error;
        trace = r.traceback;
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (isLoggingError) engine::Log::Error("Lua exception : " + message + "\n " + trace);
}

void CallLevelWasLoaded(engine::LuaState* luaEnv, const std::string& sceneName) {
    if (!luaEnv || !luaEnv->IsOpen()) return;
    try {
        // Load only compiles the chunk; the call below runs it with the scene name as its "...".
        engine::LuaCallResult entry = luaEnv->Load("GameMain.OnLevelWasLoaded(...)", "chunk");
        if (!entry.ok) return;
        (void)engine::LuaFunction(entry.First()).Call(sceneName);
    } catch (const std::exception&) {
        // the contract's entry calls are not reported
    }
}

bool TryClose(engine::LuaState& luaEnv) {
    try {
        luaEnv.Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// For example, "ui.shop.Main" becomes "ui/shop/Main"; slashes already present stay.
std::string ModulePath(const std::string& moduleName) {
    std::string p = moduleName;
    for (char& c : p)
        if (c == '.') c = '/';
    return p;
}

void LogNotFound(const std::string& rewrittenPath) {
    engine::Log::Error("Load lua script error with all paths:" + rewrittenPath);
}

std::shared_ptr<engine::TextAsset> LoadBuiltIn(const std::string& path) {
    return std::dynamic_pointer_cast<engine::TextAsset>(engine::Resources::Load(path));
}

std::shared_ptr<engine::TextAsset> LoadThroughFrontEnd(const std::string& path, bool isMainApp) {
    // The request accepts any asset kind, so the cast is what rejects a non-text asset.
    return std::dynamic_pointer_cast<engine::TextAsset>(
        ResourcesManager::Load(std::string(engine::AssetKindRegistry::ANY), path, isMainApp));
}

} // namespace luahost
