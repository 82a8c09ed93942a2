#pragma once
// The main app's package manager: serves "mainapp" for the whole process, launches itself when it is
// created and, once per app version when the settings ask for it, wipes the installed package tree first.
#include "engine/lua/BindFwd.h"
#include "packages/manager/BundleGameManagerBase.h"

class BundleManager : public BundleGameManagerBase<BundleManager> {
public:
    // False while a launch runs; otherwise launches again.
    static bool Relaunch();

    static void Bind(engine::lua::ClassBuilder<BundleManager>& c);

protected:
    void Awake() override;

private:
    void Launch();
    // The once-per-version clear; false when a delete failed (the key then stays 0, so a later launch retries).
    static bool ClearErrorCache();
};
