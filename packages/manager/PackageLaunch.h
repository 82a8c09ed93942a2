#pragma once
// The launch pipeline shared by the package managers: install the shipped copy of a package into the live
// folder when the installed copy is missing, older or unfinished, then load the package's manifests.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/routine/Routine.h"
#include "packages/manager/PackageManagerState.h"

class PackageLaunch {
public:
    using State = std::shared_ptr<PackageManagerState>;
    using ErrorCallback = std::function<void(const std::runtime_error&)>;

    static engine::Routine Preprocess(State state);
    // current: the installed resources manifest read before the install, or none.
    static engine::Routine CopyAllInitialFiles(State state, std::shared_ptr<ResourcesManifest> current);
    static bool PreprocessFinished(PackageManagerState& state, std::shared_ptr<ResourcesManifest> current);
    static bool WaitForLaunch(const PackageManagerState& state) { return state.IsReady || IsFailed(state); }
    static bool IsFailed(const PackageManagerState& state) { return state.ErrorCode != emErrorCode::None; }

    // Sets the code and logs "[BundleError] - " + member name, then "\n" + message when there is one.
    static void Error(PackageManagerState& state, emErrorCode ec, const std::string& message);
    static void Error(const std::string& msg, const ErrorCallback& onError, bool logError);

    // "IsCleared_" + the app version name.
    static std::string IsCacheClearedKey();
};
