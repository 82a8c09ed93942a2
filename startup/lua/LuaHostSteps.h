#pragma once
// The steps of a Lua host that do not depend on the host type: running text without raising, the contract's
// entry calls, the framework folder and the path rewriting the loaders share.
#include <memory>
#include <optional>
#include <string>

#include "engine/lua/LuaChunk.h"

namespace engine {
class LuaState;
class TextAsset;
} // namespace engine

namespace luahost {

inline constexpr const char* COMMON_MAIN = "CommonMain";
inline constexpr const char* GAME_MAIN = "GameMain";
inline constexpr const char* FRAMEWORK_PATH_FOLDER = "LuaScripts/";

// Runs text as the chunk "chunk" in the global environment; a failure is logged as
// "Lua exception : {message}\n {traceback}" when isLoggingError, never raised. Nothing without an open interpreter.
void SafeDoString(engine::LuaState* luaEnv, const std::string& text, bool isLoggingError);
// "GameMain.OnLevelWasLoaded" called with the scene name as its argument (the name is never part of the source).
void CallLevelWasLoaded(engine::LuaState* luaEnv, const std::string& sceneName);
// Closes the interpreter, swallowing a failure; true when it is closed now.
bool TryClose(engine::LuaState& luaEnv);

// The module name with every "." turned into "/".
std::string ModulePath(const std::string& moduleName);
// Logs "Load lua script error with all paths:" + the rewritten path.
void LogNotFound(const std::string& rewrittenPath);

// The built-in resources' text asset at the path, or none.
std::shared_ptr<engine::TextAsset> LoadBuiltIn(const std::string& path);
// The asset front-end's text asset (a main-app or a sub-game load), or none.
std::shared_ptr<engine::TextAsset> LoadThroughFrontEnd(const std::string& path, bool isMainApp);

} // namespace luahost
