/*
 * StartGame hands the work to a routine on the singleton, which takes the package manager and then
 * the Lua host through a restart before raising the two start events. Those events live in a
 * shared bridge state, not in the component, so handlers can be added without an instance. The
 * remaining methods are lookups in the catalogue and the local records, and Bind exposes them to
 * scripts.
 */
#include "startup/boot/GameManager.h"

#include <stdexcept>

#include "core/bridge/BridgeState.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/ComponentRegistry.h"
#include "packages/catalogue/AppResInfo.h"
#include "packages/catalogue/GameStateInfo.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/catalogue/SummaryModel.h"
#include "packages/layout/Common.h"
#include "packages/loading/ResourcesManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "startup/lua/LuaManager.h"

namespace {

struct GameManagerState {
    StartGameHandlers onStartGameCallback;
    engine::Event<> scriptStartGameCallback;
};

} // namespace

StartGameHandlers& GameManager::onStartGameCallback() { return BridgeState<GameManagerState>::Get().onStartGameCallback; }

engine::Event<>& GameManager::ScriptStartGameCallback() {
    return BridgeState<GameManagerState>::Get().scriptStartGameCallback;
}

void GameManager::Awake() {
    ComponentSingleton<GameManager>::Awake();
    // A static function is installed, so the hook needs no live GameManager when it is called.
    Common::GetBundleDownloadURLBySubGameFunc() = &GameManager::CalcBundleDownloadURLBySubGame;
}

void GameManager::StartGame(const std::string& gameName) {
    // Without an instance the request is dropped silently and no start event follows.
    if (GameManager* self = Instance()) self->StartRoutine(self->StartGameRoutine(gameName));
}

// The name is taken by value because the routine outlives the caller's string.
engine::Routine GameManager::StartGameRoutine(std::string gameName) {
    // The folder keeps the name's own case while the package is lower-cased: "Chess" gives folder
    // "Chess" and package "chess". It is set before the host restarts, since the host is rebuilt
    // on it.
    ResourcesManager::SetGameFolderName(gameName);
    // The manager keeps the package name lower-cased, so a name in another case must not count as another
    // package: the running game would be relaunched and its bundles unloaded.
    SubGameBundleManager::Relaunch(Common::ToLower(gameName));
    // A failed launch ends the wait as a ready one does; the start goes on either way.
    while (!SubGameBundleManager::WaitForLaunch()) co_await engine::NextFrame{};
    // With no host the restart is skipped, yet both events below are still raised.
    if (LuaManager* lua = LuaManager::Instance()) {
        engine::Routine restart = lua->RestartGame();
        co_await std::move(restart);
    }
    co_await engine::NextFrame{};
    // Holding a shared pointer keeps the state alive while the handlers run.
    std::shared_ptr<GameManagerState> state = BridgeState<GameManagerState>::Shared();
    if (!state->onStartGameCallback.Empty()) state->onStartGameCallback.Invoke();
    state->scriptStartGameCallback.Invoke();
}

std::shared_ptr<SummaryModel> GameManager::SummaryInfo() { return SummaryModel::Instance(); }

std::shared_ptr<GameStateInfo> GameManager::GetGameStateInfo(const std::string& gameName) const {
    return localGameStateInfo ? localGameStateInfo->mLocalGameStateInfo.Get(gameName) : nullptr;
}

AppResInfo GameManager::GetAppResInfo(const std::string& gameName) {
    std::shared_ptr<SummaryModel> summary = SummaryModel::Instance();
    const AppResInfo* info = summary ? summary->GetAppResInfo(gameName) : nullptr;
    if (!info) throw std::out_of_range("The catalogue has no game named '" + gameName + "'");
    // Returned as a copy, so the caller does not depend on the catalogue staying loaded.
    return *info;
}

// With url "cdn", package "chess" and version 7 the result is "cdn/game/chess/7/AssetBundle/"; a
// url already ending in a slash gets no second one.
std::string GameManager::CalcBundleDownloadURLBySubGame(const std::string& url, const std::string& packageName) {
    std::shared_ptr<SummaryModel> summary = SummaryModel::Instance();
    if (!summary) return "";
    std::string base = url;
    if (base.empty() || base.back() != '/') base += '/';
    std::int64_t version = 0;
    // Package names are lower-cased game names, while the catalogue keeps the games' own names: an entry that
    // differs only in letter case is the package's.
    const AppResInfo* info = summary->GetAppResInfo(packageName);
    // The scan runs only when the exact lookup found nothing, and the test of info ends it at the
    // first match.
    for (auto it = summary->gameconfig.begin(); !info && it != summary->gameconfig.end(); ++it)
        if (Common::ToLower(it->first) == Common::ToLower(packageName)) info = &it->second;
    // With neither a game entry nor a main-app entry the version stays 0 and the address is still
    // built.
    if (info) version = info->version;
    else if (summary->mainapp) version = summary->mainapp->version;
    return base + "game/" + packageName + "/" + std::to_string(version) + "/AssetBundle/";
}

void GameManager::RegisterType() { engine::ComponentRegistry::Register<GameManager>("GameManager"); }

void GameManager::Bind(engine::lua::ClassBuilder<GameManager>& c) {
    c.Base<engine::Component>();
    c.StaticProperty("Instance", [] { return Instance(); });
    c.Static("StartGame", &GameManager::StartGame);
    c.StaticProperty("SummaryInfo", &GameManager::SummaryInfo);
    c.Method("GetGameStateInfo", &GameManager::GetGameStateInfo);
    c.Static("GetAppResInfo", &GameManager::GetAppResInfo);
    c.Static("CalcBundleDownloadURLBySubGame", &GameManager::CalcBundleDownloadURLBySubGame);
    c.Field("localGameStateInfo", &GameManager::localGameStateInfo);
    c.Field("OnBundleDownloadUpdate", &GameManager::OnBundleDownloadUpdate);
    // Scripts see the script event under the native event's name, so handlers they add here do not
    // go into the native list.
    c.StaticEvent("onStartGameCallback", BridgeState<GameManagerState>::Shared(),
                  &GameManagerState::scriptStartGameCallback);
}
