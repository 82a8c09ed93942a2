#pragma once
// The generic package manager: a component singleton of the concrete manager type, whose static fields
// (one set per concrete type) live in the running engine. A launch installs the package when needed and
// loads its manifests; callers poll WaitForLaunch once per frame.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/BridgeState.h"
#include "core/services/ComponentSingleton.h"
#include "core/services/TypeName.h"
#include "engine/assets/AssetKindRegistry.h"
#include "engine/promise/ObjectPromise.h"
#include "engine/scene/SceneManager.h"
#include "packages/layout/Common.h"
#include "packages/manager/BundleHashCheck.h"
#include "packages/manager/BundleLoads.h"
#include "packages/manager/BundlePreloads.h"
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
    // The package's live folder, always in the writable tree: Common::PATH() + "/" + package + "/".
    static std::string ResRoot() { return Common::PATH() + "/" + Common::ToLower(Fields().GamePackName) + "/"; }
    static std::string IsCacheClearedKey() { return PackageLaunch::IsCacheClearedKey(); }
    static std::string IsCopiedAllInitialFilesKey() { return Fields().IsCopiedAllInitialFilesKey(); }
    static std::string CopiedVersionKey() { return Fields().CopiedVersionKey(); }

    static void Error(emErrorCode ec, const std::string& message) { PackageLaunch::Error(Fields(), ec, message); }
    static void Error(const std::string& msg, const PackageLaunch::ErrorCallback& onError, bool logError) {
        PackageLaunch::Error(msg, onError, logError);
    }

    // Bundle cache and loads. Loads and queries need a ready manager, except the bundle loads and
    // FindAllAssetNames, which need only a main manifest. Asset paths are lower-cased before lookup.
    using Bundle = BundleLoads::Bundle;

    // The loaded bundles by name (case-sensitive keys); absent until the first launch makes it.
    static std::optional<PackageManagerState::BundleMap>& bundleDic() { return Fields().bundleDic; }

    // One bundle of this manager's package; the base serves the main app's package ("mainapp").
    virtual Bundle LoadBundle(const std::string& name) { return LoadBundle(name, Common::MAINAPP); }
    // One bundle of package subapp, from the cache, the live folder or the shipped folder (copied to the
    // live folder first, blocking). None for a bundle of another package or one that fails its hash.
    static Bundle LoadBundle(const std::string& name, const std::string& subapp) {
        return BundleLoads::LoadBundle(Fields(), name, subapp);
    }
    static Bundle LoadBundleAndDependencies(const std::string& name, bool isLogError) {
        return BundleLoads::LoadBundleAndDependencies(Fields(), name, isLogError);
    }

    // kind: the engine's asset kind name ("" or "Object" for any).
    static std::shared_ptr<engine::Object> LoadAsset(const std::string& kind, const std::string& asset) {
        return BundleLoads::LoadAsset(Fields(), kind, asset, false);
    }
    template <class A>
    static std::shared_ptr<A> LoadAsset(const std::string& asset) {
        return std::dynamic_pointer_cast<A>(
            BundleLoads::LoadAsset(Fields(), engine::AssetKindRegistry::KindFor<A>(), asset, true));
    }
    static std::shared_ptr<engine::AssetBundleRequest> LoadAssetAsync(const std::string& kind, const std::string& asset) {
        return BundleLoads::LoadAssetAsync(Fields(), kind, asset);
    }
    template <class A>
    static std::shared_ptr<engine::AssetBundleRequest> LoadAssetAsync(const std::string& asset) {
        return BundleLoads::LoadAssetAsync(Fields(), engine::AssetKindRegistry::KindFor<A>(), asset);
    }

    static bool CheckIsSceneReady(const std::string& sceneName) {
        return BundleLoads::CheckIsSceneReady(Fields(), core::SimpleTypeName<T>(), sceneName);
    }
    static std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& scene_name,
                                                                      engine::LoadSceneMode mode) {
        return BundleLoads::LoadSceneAsync(Fields(), core::SimpleTypeName<T>(), scene_name, mode);
    }

    static bool HasAsset(const std::string& asset) { return BundleLoads::HasAsset(Fields(), asset); }
    // The main-app manager holds mainAsset and the sub-game manager does not hold asset.
    static bool ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset) {
        return BundleLoads::ShouldFallbackFromMain(mainAsset, asset);
    }
    // Tests the main-app package's folder, for both managers.
    static bool IsExist(const std::string& assetbundlename) { return BundleLoads::IsExist(Fields(), assetbundlename); }
    static bool IsAssetExist(const std::string& asset) { return BundleLoads::IsAssetExist(Fields(), asset); }
    static bool IsSceneExist(const std::string& scene_name) {
        std::optional<std::string> name = FindBundleNameByScene(scene_name);
        return name && !name->empty();
    }
    // The asset names of the bundle the virtual LoadBundle serves.
    static std::optional<std::vector<std::string>> FindAllAssetNames(const std::string& assetbundlename) {
        T* self = T::Instance();
        return self ? BundleLoads::FindAllAssetNames(self->LoadBundle(assetbundlename)) : std::nullopt;
    }
    static std::optional<std::vector<std::string>> FindAllBundleNameByAsset(const std::string& asset) {
        return BundleLoads::FindAllBundleNameByAsset(Fields(), core::SimpleTypeName<T>(), asset);
    }
    static std::optional<std::string> FindBundleNameByScene(const std::string& scene_name) {
        return BundleLoads::FindBundleNameByScene(Fields(), core::SimpleTypeName<T>(), scene_name);
    }
    static std::optional<std::vector<std::string>> FindAllBundleFilesNameByPackage(const std::string& package_name) {
        return BundleLoads::FindAllBundleFilesNameByPackage(Fields(), core::SimpleTypeName<T>(), package_name);
    }
    static bool CheckBundleIsEmbedded(const std::string& assetbundle) {
        return BundleLoads::CheckBundleIsEmbedded(Fields(), assetbundle);
    }
    // A routine: reads the bundle through an asynchronous request and calls onFinished with it or none;
    // bundleDic is read, never written.
    static engine::Routine LoadBundleAsync(std::string assetbundlename, std::string subapp,
                                           std::function<void(Bundle)> onFinished) {
        return BundleLoads::LoadBundleAsync(Shared(), std::move(assetbundlename), std::move(subapp),
                                            std::move(onFinished));
    }
    // The hash check of this manager's main manifest, for bundle bytes that came through a web request.
    static bool CheckBundleBytes(const std::string& bundleName, std::string_view bytes, const std::string& source) {
        return BundleHashCheck::CheckBytes(Fields().MainManifest.get(), bundleName, bytes, source);
    }

    virtual engine::Routine Preprocess() { return PackageLaunch::Preprocess(Shared()); }
    virtual engine::Routine CopyAllInitialFiles(std::shared_ptr<ResourcesManifest> current) {
        return PackageLaunch::CopyAllInitialFiles(Shared(), std::move(current));
    }

    // Preloads and promise loads (bodies in BundlePreloadMembers.h). Routines run on the manager's own
    // component, so a launch stops them. Paths are files of the package's live folder (ResRoot + name), read
    // through bundle web requests; remote addresses are refused while the network is unreachable.
    using BundleCallback = std::function<void(Bundle)>;
    using BundlesCallback = std::function<void(std::vector<Bundle>)>;
    using ProgressCallback = std::function<void(float)>;
    using ErrorCallback = PackageLaunch::ErrorCallback;
    using UpdateCallback = std::function<void(int index, int count, float fraction)>;
    using BundlePredicate = std::function<bool(const std::string& name)>;
    // The retry prompt: shows the question and calls the answer (true: try again, false: give up).
    using RetryAnswer = std::function<void(bool)>;
    using RetryPrompt = std::function<void(RetryAnswer)>;

    // The attempt limit of a bundle preload.
    static constexpr int MAX_RETRY_COUNT = 2;

    // Per manager type; set by the first LoadAssetPromise that passes a prompt, never replaced after.
    static RetryPrompt& OnClickRetry() { return BridgeState<PreloadTagged>::Get().OnClickRetry; }

    // The in-flight preload requests by path; a preload of a path in here waits for that request.
    std::map<std::string, std::shared_ptr<engine::BundleWebRequest>> mCacheRequests;

    engine::Routine PreloadBundleRoutine(std::string assetbundleName, std::string path, BundleCallback onSucceed,
                                         ProgressCallback progressAction, ErrorCallback onError, bool retry,
                                         int retriedCount);
    engine::Routine PreloadGivenBundlesRoutine(std::vector<std::string> assetbundles,
                                               ProgressCallback loadProgressAction, BundlesCallback onFinished,
                                               ErrorCallback reject);
    engine::RoutineHandle PreloadGivenBundlesAsync(std::vector<std::string> assetBundles,
                                                   ProgressCallback loadingProgress);
    engine::Routine PreloadBundleWithDependenciesRoutine(std::string assetbundle, BundleCallback onFinished,
                                                         ErrorCallback reject);
    engine::RoutineHandle PreloadBundleWithDependenciesCo(std::string assetbundle, BundleCallback onFinished,
                                                          ErrorCallback reject);
    engine::Routine PreloadAllBundles(BundlePredicate predicate, UpdateCallback OnUpdate);
    void PreloadAllBundlesAsync();
    engine::Routine PreloadSceneBundles(std::string sceneName, ProgressCallback loadProgressAction);
    engine::Routine PreloadSameLoadOrderBundles(int loadOrder, bool isGeneral, ProgressCallback loadProgressAction);
    engine::Routine PreloadSameLoadOrderSceneBundles(int loadOrder, bool isGeneral,
                                                     ProgressCallback loadProgressAction);
    // The asset asked for with the manager's own class as its kind (so only such an asset answers), or none;
    // when no bundle of it loads, its bundles are preloaded for a later call.
    std::shared_ptr<engine::Object> TryLoadAsset(const std::string& asset);
    // The bundle from the cache or its files, else preloaded with its dependencies.
    engine::Promise<Bundle> LoadBundlePromise(const std::string& assetbundleName);
    // kind: the engine's asset kind name ("" for any). Settles in the call when the asset is at hand; every
    // promise settles: a missing asset, a declined or unanswered prompt reject naming the asset.
    engine::ObjectPromise LoadAssetPromise(const std::string& kind, const std::string& asset,
                                           RetryPrompt onClickRetry = {});
    // The launch through web requests: the two manifests, each with the retry prompt; a declined or
    // unanswered prompt leaves the manager failed.
    engine::Routine PreloadInitialFiles();
    engine::Routine LoadMainManifest();
    engine::Routine LoadResourcesManifest();
    // Ends once the network is reachable, or when the prompt is declined or stays unanswered.
    engine::Routine CheckNetwork();

private:
    struct PreloadTagged {
        RetryPrompt OnClickRetry;
    };
    // Set when the user has answered the network prompt.
    bool hasInput = false;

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

// The preload members' bodies need the whole class.
#include "packages/manager/BundlePreloadMembers.h"
