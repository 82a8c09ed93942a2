#pragma once
// The static fields of one concrete package manager type, kept per run in the running engine.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "packages/manager/emErrorCode.h"

namespace engine {
class AssetBundle;
class AssetBundleManifest;
} // namespace engine
class ResourcesManifest;
class ResourcesPackages;
using ResourcesManifestPtr = std::shared_ptr<ResourcesManifest>;
using ResourcesPackagesPtr = std::shared_ptr<ResourcesPackages>;

struct PackageManagerState {
    using BundleMap = std::map<std::string, std::shared_ptr<engine::AssetBundle>>;

    std::string GamePackName;
    std::uint32_t Version = 0;
    bool IsReady = false;
    emErrorCode ErrorCode = emErrorCode::None;
    std::shared_ptr<engine::AssetBundleManifest> MainManifest;
    ResourcesManifestPtr ResourcesManifest;
    ResourcesPackagesPtr ResourcesPackages;
    // The loaded bundles by name; absent until the first launch makes it.
    std::optional<BundleMap> bundleDic;

    // GamePackName + "_CopyAllInitialFiles_IsFinished": 0 while an install runs, 1 once it ended.
    std::string IsCopiedAllInitialFilesKey() const { return GamePackName + "_CopyAllInitialFiles_IsFinished"; }
    // "Copied_Version_" + GamePackName: the app version name an install last reached its end in.
    std::string CopiedVersionKey() const { return "Copied_Version_" + GamePackName; }
};
