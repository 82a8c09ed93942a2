/*
 * Ties the sub-game interpreter to the game folder held by the asset front-end. Init records that
 * folder as current, RestartGame rebuilds only when the record and the front-end differ, and
 * QuitGame blanks the record to bring about that difference. Module lookups from require and from
 * scripts share CustomLoader.
 */
#include "startup/lua/LuaManager.h"

#include "core/config/SettingReader.h"
#include "engine/assets/TextAsset.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/manager/SubGameBundleManager.h"

void LuaManager::Init() {
    if (ResourcesManager::Fields().GAME_FOLDER.empty()) {
        SettingAsset* settings = SettingReader::Asset();
        // Without a settings asset, the default GameName of a fresh SettingAsset is used.
        ResourcesManager::SetGameFolderName(settings ? settings->GameName : SettingAsset().GameName);
    }
    SetCurrentGameFolder(ResourcesManager::Fields().GAME_FOLDER);
    LuaBaseManager<LuaManager>::Init();
}

engine::Routine LuaManager::RestartGame() {
    const std::string folder = ResourcesManager::Fields().GAME_FOLDER;
    if (CurrentGameFolder() != folder) {
        // Recorded before the wait, so a second RestartGame started meanwhile finds the folders
        // equal and does not dispose again.
        SetCurrentGameFolder(folder);
        Dispose();
        while (!SubGameBundleManager::WaitForLaunch()) co_await engine::NextFrame{};
        InitLuaEnv();
        OnInit();
        StartGame();
    }
    co_await engine::NextFrame{};
}

void LuaManager::QuitGame() { SetCurrentGameFolder(""); }

std::optional<std::string> LuaManager::CustomLoader(std::string& path) {
    const std::string p = luahost::ModulePath(path);
    // Set before the lookups, so the chunk name is the same wherever the source is found:
    // "ui.Main" gives "ui/Main.lua.txt".
    path = p + ".lua.txt";
    if (auto found = luahost::LoadThroughFrontEnd(gamePathFolder() + p + ".lua.txt", false)) return found->bytes();
    if (auto found = luahost::LoadBuiltIn(frameworkPathFolder + p + ".lua")) return found->bytes();
    if (auto found = luahost::LoadThroughFrontEnd(p + ".lua.txt", false)) return found->bytes();
    luahost::LogNotFound(path);
    return std::nullopt;
}

engine::LuaModuleLoader LuaManager::GetCustomLoader() {
    return [](const std::string& moduleName) -> std::optional<engine::LuaChunk> {
        std::string path = moduleName;
        std::optional<std::string> bytes = CustomLoader(path);
        if (!bytes) return std::nullopt;
        // CustomLoader has rewritten path by now, so the chunk carries the file-style name, not
        // the module name.
        return engine::LuaChunk{std::move(*bytes), path};
    };
}

void LuaManager::RegisterType() { engine::ComponentRegistry::Register<LuaManager>("LuaManager"); }

void LuaManager::Bind(engine::lua::ClassBuilder<LuaManager>& c) {
    c.Base<engine::Component>();
    // Both run on the host's component, creating the host when needed; the handle can be yielded.
    c.Static("RestartGame", [] {
        LuaManager* self = Instance();
        return self ? self->StartRoutine(self->RestartGame()) : engine::RoutineHandle();
    });
    c.Static("QuitGame", [] {
        if (LuaManager* self = Instance()) self->QuitGame();
    });
    c.Static("CustomLoader", [](std::string path) {
        // A separate statement, because the lookup rewrites path; as an argument of make_pair it
        // could run after path was read.
        std::optional<std::string> bytes = CustomLoader(path);
        return std::make_pair(bytes, path);
    });
}
