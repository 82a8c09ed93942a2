/*
 * Finds the shell's Lua modules and opens the lookup, with its container folder, to scripts. The
 * folder lives in bridge state rather than in the component, so the static loader can read it
 * without an instance, and a change affects the lookups that follow.
 */
#include "startup/lua/LuaManagerMain.h"

#include "core/bridge/BridgeState.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"

namespace {
struct ContainerFields {
    std::string containerPathFolder = LuaManagerMain::DEFAULT_CONTAINER_PATH_FOLDER;
};
} // namespace

std::string LuaManagerMain::containerPathFolder() { return BridgeState<ContainerFields>::Get().containerPathFolder; }

void LuaManagerMain::SetContainerPathFolder(const std::string& folder) {
    BridgeState<ContainerFields>::Get().containerPathFolder = folder;
}

std::optional<std::string> LuaManagerMain::CustomLoader(std::string& path) {
    const std::string p = luahost::ModulePath(path);
    if (auto found = luahost::LoadBuiltIn(frameworkPathFolder + p + ".lua")) {
        // A built-in hit is named without an extension, such as "ui/Main"; a package hit or a miss
        // leaves "ui/Main.lua.txt".
        path = p;
        return found->bytes();
    }
    path = p + ".lua.txt";
    // The parts are simply joined, so the folder must end in a slash.
    if (auto found = luahost::LoadThroughFrontEnd(containerPathFolder() + p + ".lua.txt", true)) return found->bytes();
    if (auto found = luahost::LoadThroughFrontEnd(p + ".lua.txt", true)) return found->bytes();
    luahost::LogNotFound(path);
    return std::nullopt;
}

engine::LuaModuleLoader LuaManagerMain::GetCustomLoader() {
    return [](const std::string& moduleName) -> std::optional<engine::LuaChunk> {
        std::string path = moduleName;
        std::optional<std::string> bytes = CustomLoader(path);
        if (!bytes) return std::nullopt;
        return engine::LuaChunk{std::move(*bytes), path};
    };
}

void LuaManagerMain::RegisterType() { engine::ComponentRegistry::Register<LuaManagerMain>("LuaManagerMain"); }

void LuaManagerMain::Bind(engine::lua::ClassBuilder<LuaManagerMain>& c) {
    c.Base<engine::Component>();
    c.Static("CustomLoader", [](std::string path) {
        // Runs before the pair is built, so the pair holds the rewritten path.
        std::optional<std::string> bytes = CustomLoader(path);
        return std::make_pair(bytes, path);
    });
    c.StaticProperty("containerPathFolder", &LuaManagerMain::containerPathFolder, &LuaManagerMain::SetContainerPathFolder);
}
