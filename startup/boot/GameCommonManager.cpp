/*
 * Scripts reach this component through its Instance property and call it to load shared modules or
 * to leave a sub-game. The four Init methods differ only in the module they name and all go
 * through RequireQuietly to the sub-game host.
 */
#include "startup/boot/GameCommonManager.h"

#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "packages/loading/SceneResourcesManager.h"
#include "startup/lua/LuaManager.h"

namespace {

// Without a host the call does nothing, and the false argument keeps script failures out of the
// log, so a module that did not load shows only when a script misses it.
void RequireQuietly(const std::string& text) {
    if (LuaManager* lua = LuaManager::Instance()) lua->SafeDoString(text, false);
}

} // namespace

void GameCommonManager::InitGlobalCommon() {
    RequireQuietly("require 'Assets/MainApp/GameCommonLuaScripts/GlobalCommonRequire'");
}

void GameCommonManager::InitConfigCodeCommon() {
    RequireQuietly("require 'Assets/MainApp/GameCommonLuaScripts/ConfigCodeCommonRequire'");
}

void GameCommonManager::InitHelperCommon() {
    RequireQuietly("require 'Assets/MainApp/GameCommonLuaScripts/HelperCommonRequire'");
}

void GameCommonManager::InitPageCommon() {
    RequireQuietly("require 'Assets/MainApp/GameCommonLuaScripts/PageCommonRequire'");
}

void GameCommonManager::QuitGame() {
    // The load is only requested here; the host and the root are dealt with in this same call,
    // without waiting for the new scene.
    SceneResourcesManager::LoadSceneAsync(MAIN_SCENE, engine::LoadSceneMode::Single);
    if (LuaManager* lua = LuaManager::Instance()) lua->QuitGame();
    if (engine::SceneObject* root = engine::SceneObject::Find(SUB_GAME_ROOT)) engine::Object::Destroy(root);
}

void GameCommonManager::RegisterType() { engine::ComponentRegistry::Register<GameCommonManager>("GameCommonManager"); }

void GameCommonManager::Bind(engine::lua::ClassBuilder<GameCommonManager>& c) {
    c.Base<engine::Component>();
    // Read through a function, so scripts get the instance of the moment and not the one present
    // at binding.
    c.StaticProperty("Instance", [] { return Instance(); });
    c.Method("InitGlobalCommon", &GameCommonManager::InitGlobalCommon);
    c.Method("InitConfigCodeCommon", &GameCommonManager::InitConfigCodeCommon);
    c.Method("InitHelperCommon", &GameCommonManager::InitHelperCommon);
    c.Method("InitPageCommon", &GameCommonManager::InitPageCommon);
    c.Method("QuitGame", &GameCommonManager::QuitGame);
}
