#pragma once
// The container host: runs the shell's scripts for the whole process. Its loader asks the built-in
// "LuaScripts/" first (so a framework script shadows a package copy), then the main-app package under
// `containerPathFolder`, then the main-app package at the bare module path.
#include <optional>
#include <string>
#include <utility>

#include "engine/lua/BindFwd.h"
#include "startup/lua/LuaBaseManager.h"

class LuaManagerMain : public LuaBaseManager<LuaManagerMain> {
public:
    static constexpr const char* DEFAULT_CONTAINER_PATH_FOLDER = "Assets/MainApp/LuaScripts/";

    // Scripts may change it; it belongs to the running engine.
    static std::string containerPathFolder();
    static void SetContainerPathFolder(const std::string& folder);

    // The module's source for require, or none (then the failure is logged); `path` comes back rewritten to
    // the chunk name.
    static std::optional<std::string> CustomLoader(std::string& path);

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<LuaManagerMain>& c);

protected:
    engine::LuaModuleLoader GetCustomLoader() override;
};
