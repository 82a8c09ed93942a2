#pragma once
// The generic package manager: a component singleton of the concrete manager type, whose static fields
// (one set per concrete type) live in the running engine. A launch installs the package when needed and
// loads its manifests; callers poll WaitForLaunch once per frame.
#include <memory>
#include <string>

#include "core/bridge/BridgeState.h"
#include "core/services/ComponentSingleton.h"
#include "packages/manager/PackageLaunch.h"

template <class T>
class BundleGameManagerBase : public ComponentSingleton<T> {
public:
    static PackageManagerState& Fields() { return BridgeState<Tagged>::Get(); }

    static const std::string& GamePackName() { return Fields().GamePackName; }
    static std::uint32_t Version() { return Fields().Version; }
    static bool IsReady() { return Fields().IsReady; }
    static void SetIsReady(bool ready) { Fields().IsReady = ready; }
    static emErrorCode ErrorCode() { return Fields().ErrorCode; }
    static void SetErrorCode(emErrorCode code) { Fields().ErrorCode = code; }
    static bool IsFailed() { return PackageLaunch::IsFailed(Fields()); }
    static bool WaitForLaunch() { return PackageLaunch::WaitForLaunch(Fields()); }

    static void Error(emErrorCode ec, const std::string& message) { PackageLaunch::Error(Fields(), ec, message); }
    static void Error(const std::string& msg, const PackageLaunch::ErrorCallback& onError, bool logError) {
        PackageLaunch::Error(msg, onError, logError);
    }

    virtual engine::Routine Preprocess() { return PackageLaunch::Preprocess(Shared()); }
    virtual engine::Routine CopyAllInitialFiles(std::shared_ptr<ResourcesManifest> current) {
        return PackageLaunch::CopyAllInitialFiles(Shared(), std::move(current));
    }

protected:
    static std::shared_ptr<PackageManagerState> Shared() { return BridgeState<Tagged>::Shared(); }

    // Stops every routine of the component (a launch, an install, a preload) and runs Preprocess.
    void BeginLaunch() {
        PackageManagerState& s = Fields();
        s.IsReady = false;
        s.ErrorCode = emErrorCode::None;
        this->StopAllRoutines();
        this->StartRoutine(Preprocess());
    }

private:
    // One set of fields per concrete manager type.
    struct Tagged : PackageManagerState {};
};
