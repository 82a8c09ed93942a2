#pragma once
// The running sub-game's package manager: each launch for another package first unloads every bundle of
// the previous one (keeping the assets already loaded from them).
#include <string>

#include "engine/lua/BindFwd.h"
#include "packages/manager/BundleGameManagerBase.h"

class SubGameBundleManager : public BundleGameManagerBase<SubGameBundleManager> {
public:
    // False, nothing done, when ready for exactly this name or failed; otherwise launches.
    static bool Relaunch(const std::string& gamePackName);
    static void Launch(const std::string& gamePackName);

    using BundleGameManagerBase<SubGameBundleManager>::LoadBundle;
    // None while no package was launched; else the bundle of the launched package.
    Bundle LoadBundle(const std::string& name) override;

    static void Bind(engine::lua::ClassBuilder<SubGameBundleManager>& c);
};
