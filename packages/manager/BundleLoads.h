#pragma once
// Loads out of a launched package: the loaded-bundle cache, one bundle with the blocking copy of a missing
// bundle from the shipped folder, the dependency-first load across the two managers (the sub-game's first,
// then the main app's), asset and scene loads, and the lookups. The managers forward to these with their
// own per-type fields; BundleGameManagerBase shows the callers' face.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "packages/manager/PackageManagerState.h"

namespace engine {
class AssetBundleRequest;
class Object;
class SceneLoadOperation;
enum class LoadSceneMode;
} // namespace engine

class BundleLoads {
public:
    using Bundle = std::shared_ptr<engine::AssetBundle>;
    using BundleLoader = std::function<Bundle(const std::string& name)>;
    using BundleCallback = std::function<void(Bundle)>;

    // One bundle of package subapp: from the cache, the live folder or (copied there first) the shipped folder.
    static Bundle LoadBundle(PackageManagerState& state, const std::string& name, const std::string& subapp);
    // Every dependency in the state's main manifest, then the bundle, each asked of the sub-game manager first.
    static Bundle LoadBundleAndDependencies(PackageManagerState& state, const std::string& name, bool isLogError);
    static Bundle FirstBundleWithAsset(PackageManagerState& state, const std::string& path);

    // kind: the engine's asset kind name ("" or "Object" for any). typedForm picks the error line of the
    // compile-time-typed form.
    static std::shared_ptr<engine::Object> LoadAsset(PackageManagerState& state, const std::string& kind,
                                                     const std::string& asset, bool typedForm);
    static std::shared_ptr<engine::AssetBundleRequest> LoadAssetAsync(PackageManagerState& state,
                                                                      const std::string& kind, const std::string& asset);

    static bool CheckIsSceneReady(PackageManagerState& state, const std::string& className, const std::string& sceneName);
    static std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(PackageManagerState& state,
                                                                      const std::string& className,
                                                                      const std::string& sceneName,
                                                                      engine::LoadSceneMode mode);

    static bool HasAsset(const PackageManagerState& state, const std::string& asset);
    static bool ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset);
    static bool IsExist(const PackageManagerState& state, const std::string& assetbundlename);
    static bool IsAssetExist(const PackageManagerState& state, const std::string& asset);
    static std::optional<std::vector<std::string>> FindAllAssetNames(const Bundle& bundle);
    static std::optional<std::vector<std::string>> FindAllBundleNameByAsset(const PackageManagerState& state,
                                                                            const std::string& ownerName,
                                                                            const std::string& asset);
    static std::optional<std::string> FindBundleNameByScene(const PackageManagerState& state,
                                                            const std::string& className, const std::string& sceneName);
    static std::optional<std::vector<std::string>> FindAllBundleFilesNameByPackage(const PackageManagerState& state,
                                                                                   const std::string& className,
                                                                                   const std::string& packageName);
    static bool CheckBundleIsEmbedded(const PackageManagerState& state, const std::string& assetbundle);

    // Reads the bundle through an asynchronous request and hands it to onFinished (none on failure); the
    // cache is read but not written.
    static engine::Routine LoadBundleAsync(std::shared_ptr<PackageManagerState> state, std::string assetbundlename,
                                           std::string subapp, BundleCallback onFinished);

    // A bundle name stays inside its package folder: relative, without "." or ".." components or backslashes.
    static bool IsSafeBundleName(const std::string& name);

    // The scene names the package-list query adds after the listed assets.
    static constexpr const char* TEST_SCENE_NAMES[] = {"Game002_TestScene", "Game001_TestScene"};
};
