/*
 * Switches the sub-game package: Relaunch decides whether a launch is needed, Launch empties the
 * bundle table under the new name and hands over to the base class's BeginLaunch, and LoadBundle
 * then resolves names against that package.
 */
#include "packages/manager/SubGameBundleManager.h"

#include "engine/assets/AssetBundle.h"
#include "engine/lua/ClassBuilder.h"
#include "packages/layout/Common.h"
#include "packages/manager/BundleGameManagerBaseBind.h"

bool SubGameBundleManager::Relaunch(const std::string& gamePackName) {
    // Until the manager is ready, neither inner test counts and the call launches, even for the
    // same name.
    if (IsReady() && (GamePackName() == gamePackName || IsFailed())) return false;
    Launch(gamePackName);
    return true;
}

void SubGameBundleManager::Launch(const std::string& gamePackName) {
    SubGameBundleManager* self = Instance();
    if (!self) return;
    PackageManagerState& s = Fields();
    s.GamePackName = Common::ToLower(gamePackName);
    if (!s.bundleDic) s.bundleDic.emplace();
    // Unloading has to come before clear(), which drops the table's references; null entries are
    // skipped.
    for (auto& [name, bundle] : *s.bundleDic)
        if (bundle) bundle->Unload(false);
    s.bundleDic->clear();
    self->BeginLaunch();
}

SubGameBundleManager::Bundle SubGameBundleManager::LoadBundle(const std::string& name) {
    const std::string& package = GamePackName();
    if (package.empty()) return nullptr;
    return LoadBundle(name, Common::ToLower(package));
}

void SubGameBundleManager::Bind(engine::lua::ClassBuilder<SubGameBundleManager>& c) {
    c.Static("Relaunch", &SubGameBundleManager::Relaunch);
    c.Static("Launch", &SubGameBundleManager::Launch);
    BindBundleGameManagerBase(c);
}
