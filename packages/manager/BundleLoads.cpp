/*
 * Turns asset and scene names into bundle names through the resources manifest, loads the
 * dependencies and then the bundle, and takes the asset or starts the scene from it.
 * Dependency-first loads ask the two manager instances, while LoadBundle does the work for one
 * package: cache, live folder, shipped copy, hash check, open. No state is kept here; all of it is
 * in the PackageManagerState passed in. Lookups by asset or scene need IsReady and a
 * ResourcesManifest, so they give nothing until a launch has finished.
 */
#include "packages/manager/BundleLoads.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <typeinfo>

#include "core/services/TypeName.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "packages/layout/Common.h"
#include "packages/layout/FileHelper.h"
#include "packages/layout/PathName.h"
#include "packages/manager/BundleHashCheck.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"
#include "packages/records/ResourcesManifest.h"
#include "packages/records/ResourcesPackages.h"

namespace fs = std::filesystem;
using engine::Log;
using Bundle = BundleLoads::Bundle;

namespace {

// Ignores case; an empty part is found in any text.
bool Contains(const std::string& text, const std::string& part) {
    return Common::ToLower(text).find(Common::ToLower(part)) != std::string::npos;
}

// With the error_code form, a path that cannot be queried counts as missing instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The live folder while the hot-fix switch is on, else the shipped one.
std::string LiveRoot() { return Common::IsNeedHotFix() ? Common::PATH() : Common::INITIAL_PATH(); }

// Opens the bundle file once its bytes have passed the hash check.
Bundle OpenChecked(const PackageManagerState& state, const std::string& name, const std::string& path) {
    // A refused file gives null before anything is opened, so it never reaches the cache either.
    if (!BundleHashCheck::CheckFile(state.MainManifest.get(), name, path)) return nullptr;
    return engine::AssetBundle::LoadFromFile(path);
}

// Every bundle is asked of the sub-game manager first, then of the main-app manager; each serves only
// bundles of its own package.
Bundle LoadFromManagers(const std::string& name) {
    Bundle bundle;
    if (SubGameBundleManager* sub = SubGameBundleManager::Instance()) bundle = sub->LoadBundle(name);
    // The main manager is asked when there is no sub-game manager or it returned no bundle.
    if (!bundle)
        if (BundleManager* main = BundleManager::Instance()) bundle = main->LoadBundle(name);
    return bundle;
}

// C++ exceptions carry no stack trace; the line names the exception's type in its place.
std::string TraceOf(const std::exception& e) { return core::SimpleTypeName(typeid(e)); }

} // namespace

// Splits the name at each slash and lets PathName::IsSafeComponent judge every part, since the
// name is later joined to a folder path.
bool BundleLoads::IsSafeBundleName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // The <= matters for a trailing slash: "a/" has size 2, so after "a" the loop runs once more
    // at start 2 and judges the empty part. For "a/b" start becomes 4, past size 3, and the loop
    // ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (!PathName::IsSafeComponent(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

// Blocks the caller for the copy, the hashing and the open. A null result covers a foreign
// package, a refused name, a missing file and a failed hash alike; the log tells some of them
// apart.
Bundle BundleLoads::LoadBundle(PackageManagerState& state, const std::string& name, const std::string& subapp) {
    // The manifest holds the hashes the files are checked against; without it even a cached bundle
    // is not served.
    if (name.empty() || !state.MainManifest) return nullptr;
    if (!state.bundleDic) state.bundleDic.emplace();
    // The cache is asked before the name is looked at, so a hit is returned whatever subapp is.
    if (auto it = state.bundleDic->find(name); it != state.bundleDic->end()) return it->second;
    // A name that lacks the package's name belongs to another package. This is the normal answer
    // when the managers are asked in turn, so nothing is logged.
    if (!Contains(name, subapp)) return nullptr;
    const std::string package = Common::ToLower(subapp);
    if (!IsSafeBundleName(name) || !PathName::IsSafeComponent(package)) {
        Log::Error("Refused bundle name: " + name);
        return nullptr;
    }
    const std::string relative = "/" + package + "/" + name;
    const std::string live = LiveRoot() + relative;
    Bundle bundle;
    // Only a missing file leads to the copy below; a file that is there but fails its hash check
    // gives null.
    if (FileExists(live)) {
        bundle = OpenChecked(state, name, live);
    } else {
        // With the hot-fix switch off, live is already the shipped path, so this branch means the
        // plain file test failed there; the copy still goes under PATH() and is opened from there.
        const std::string dest = Common::PATH() + relative;
        FileHelper::SyncCopyShippedFileToFile(Common::INITIAL_PATH() + relative, dest);
        // An earlier file at this path may have been hashed, and the copy could match its size and
        // time; without this call the old digest might be used for the new bytes.
        BundleHashCheck::Forget(dest);
        if (FileExists(dest)) bundle = OpenChecked(state, name, dest);
    }
    // A failure is not remembered, so the next call goes to the disk again.
    if (bundle) (*state.bundleDic)[name] = bundle;
    return bundle;
}

// Stops at the first dependency that no manager can supply; those loaded before it stay loaded.
// isLogError silences just the line about a missing dependency, while an empty name or a missing
// manifest is logged either way.
Bundle BundleLoads::LoadBundleAndDependencies(PackageManagerState& state, const std::string& name, bool isLogError) {
    if (name.empty()) {
        Log::Error("bundlename is null!");
        return nullptr;
    }
    if (!state.MainManifest) {
        Log::Error("Main manifest is null!");
        return nullptr;
    }
    // Dependencies come first so that what the bundle's assets refer to is already loaded when
    // they are taken out.
    for (const std::string& dependency : state.MainManifest->GetAllDependencies(name)) {
        if (LoadFromManagers(dependency)) continue;
        if (isLogError) Log::Error(name + "'s Dependencie Bundle can't find. Name is " + dependency + "!");
        return nullptr;
    }
    return LoadFromManagers(name);
}

// The first of the bundles listing the asset that loads with its dependencies; the asset is taken from it alone.
Bundle BundleLoads::FirstBundleWithAsset(PackageManagerState& state, const std::string& path) {
    auto names = FindAllBundleNameByAsset(state, "", path);
    if (!names) return nullptr;
    for (const std::string& name : *names)
        if (Bundle bundle = LoadBundleAndDependencies(state, name, true)) return bundle;
    return nullptr;
}

// Lower-cases the path for both the manifest lookup and the load from the bundle. Exceptions end
// here as a log line and null, so callers have one kind of failure to handle.
std::shared_ptr<engine::Object> BundleLoads::LoadAsset(PackageManagerState& state, const std::string& kind,
                                                       const std::string& asset, bool typedForm) {
    if (!state.IsReady) return nullptr;
    try {
        const std::string path = Common::ToLower(asset);
        if (Bundle bundle = FirstBundleWithAsset(state, path)) return bundle->LoadAsset(path, kind);
    } catch (const std::exception& e) {
        if (typedForm)
            Log::Error(std::string("SubGameBundleManager.LoadAsset is failed!\n") + e.what());
        else
            Log::Error(std::string("SubGameBundleManager.LoadAsset is falid!  ") + e.what() + "\n" + TraceOf(e));
    }
    return nullptr;
}

// Only the read of the asset is asynchronous: the bundle and its dependencies are loaded,
// blocking, before the request is made.
std::shared_ptr<engine::AssetBundleRequest> BundleLoads::LoadAssetAsync(PackageManagerState& state,
                                                                        const std::string& kind,
                                                                        const std::string& asset) {
    if (!state.IsReady) return nullptr;
    try {
        const std::string path = Common::ToLower(asset);
        if (Bundle bundle = FirstBundleWithAsset(state, path)) return bundle->LoadAssetAsync(path, kind);
    } catch (const std::exception& e) {
        Log::Error(std::string("SubGameBundleManager.LoadAsset is falid!\n") + e.what());
    }
    return nullptr;
}

// Answers by really loading the scene's bundle and its dependencies, so after true a scene load
// finds them ready. A missing dependency shows up as the one warning below.
bool BundleLoads::CheckIsSceneReady(PackageManagerState& state, const std::string& className,
                                    const std::string& sceneName) {
    std::optional<std::string> name = FindBundleNameByScene(state, className, sceneName);
    if (!name || name->empty()) return false;
    if (LoadBundleAndDependencies(state, *name, false)) return true;
    Log::Warning("BundleManager.LoadScene() - Can't Load Bundle(" + *name + ")");
    return false;
}

std::shared_ptr<engine::SceneLoadOperation> BundleLoads::LoadSceneAsync(PackageManagerState& state,
                                                                        const std::string& className,
                                                                        const std::string& sceneName,
                                                                        engine::LoadSceneMode mode) {
    if (!state.IsReady) return nullptr;
    try {
        std::optional<std::string> name = FindBundleNameByScene(state, className, sceneName);
        if (!name || name->empty()) return nullptr;
        // The scene is asked for by name, so the bundle holding it has to be loaded before the
        // scene manager is called.
        if (LoadBundleAndDependencies(state, *name, true)) {
            engine::Runtime* rt = engine::Runtime::Current();
            return rt ? rt->Scenes().LoadSceneAsync(sceneName, mode) : nullptr;
        }
        Log::Warning("BundleManager.LoadScene() - Can't Load Bundle(" + *name + ")");
    } catch (const std::exception& e) {
        Log::Error(std::string("BundleManager.LoadAsset is falid!\n") + e.what());
    }
    return nullptr;
}

// Reads the manifest only and loads nothing. With GamePackName "mainapp", an asset listed in
// "mainapp/ui" counts, while one listed only in "game001/ui" does not.
bool BundleLoads::HasAsset(const PackageManagerState& state, const std::string& asset) {
    // Contains would find an empty package name in any bundle name, so that case is answered
    // first.
    if (!state.IsReady || state.GamePackName.empty()) return false;
    auto names = FindAllBundleNameByAsset(state, "", Common::ToLower(asset));
    if (!names) return false;
    return std::any_of(names->begin(), names->end(),
                       [&](const std::string& name) { return Contains(name, state.GamePackName); });
}

// HasAsset is also false before a launch has finished, so a sub-game that is still loading counts
// as not having the asset.
bool BundleLoads::ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset) {
    return BundleManager::HasAsset(mainAsset) && !SubGameBundleManager::HasAsset(asset);
}

// Looks for the file on disk; neither the cache nor the manifest is asked.
bool BundleLoads::IsExist(const PackageManagerState& state, const std::string& assetbundlename) {
    if (!state.IsReady || assetbundlename.empty()) return false;
    return FileExists(Common::GetFileFullName(assetbundlename, Common::MAINAPP));
}

// The path is looked up as given, without lower-casing, and one listing bundle with a file on disk
// is enough.
bool BundleLoads::IsAssetExist(const PackageManagerState& state, const std::string& asset) {
    if (!state.IsReady) return false;
    auto names = FindAllBundleNameByAsset(state, "", asset);
    if (!names) return false;
    return std::any_of(names->begin(), names->end(), [&](const std::string& name) { return IsExist(state, name); });
}

// nullopt stands for no bundle, which keeps it apart from a bundle that lists no assets.
std::optional<std::vector<std::string>> BundleLoads::FindAllAssetNames(const Bundle& bundle) {
    if (!bundle) return std::nullopt;
    return bundle->GetAllAssetNames();
}

// nullopt means the lookup could not be made and the reason was logged. The order of the names
// matters to callers: FirstBundleWithAsset tries them in turn, and the package query takes the
// front one.
std::optional<std::vector<std::string>> BundleLoads::FindAllBundleNameByAsset(const PackageManagerState& state,
                                                                              const std::string& ownerName,
                                                                              const std::string& asset) {
    if (!state.IsReady) {
        Log::Error(ownerName + " not ready, can not load " + asset);
        return std::nullopt;
    }
    if (!state.ResourcesManifest) {
        Log::Error("ResourceManifest is null, can not load " + asset);
        return std::nullopt;
    }
    return state.ResourcesManifest->GetAllBundleName(asset);
}

// Callers treat an empty name like nullopt, as no bundle for the scene.
std::optional<std::string> BundleLoads::FindBundleNameByScene(const PackageManagerState& state,
                                                              const std::string& className,
                                                              const std::string& sceneName) {
    if (!state.IsReady) {
        Log::Error(className + " is not ready");
        return std::nullopt;
    }
    if (!state.ResourcesManifest) {
        Log::Error(className + " ResourcesManifest is null");
        return std::nullopt;
    }
    return state.ResourcesManifest->GetBundleNameBySceneLevelName(sceneName);
}

// Takes the first bundle of each asset the package lists, then the bundles of the test scenes, in
// the order first seen. If assets A and B both start with bundle "x" and C with "y", the result is
// "x", "y". An empty result becomes nullopt.
std::optional<std::vector<std::string>> BundleLoads::FindAllBundleFilesNameByPackage(const PackageManagerState& state,
                                                                                     const std::string& className,
                                                                                     const std::string& packageName) {
    if (!state.IsReady || !state.ResourcesPackages) return std::nullopt;
    const ResourcesPackagesData::Package* package = state.ResourcesPackages->Find(packageName);
    if (!package) return std::nullopt;
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const std::string& asset : package->AssetList) {
        auto bundles = FindAllBundleNameByAsset(state, className, asset);
        if (bundles && !bundles->empty()) add(bundles->front());
    }
    for (const char* scene : TEST_SCENE_NAMES)
        if (auto name = FindBundleNameByScene(state, className, scene)) add(*name);
    if (names.empty()) return std::nullopt;
    return names;
}

// Does not need IsReady, so it can answer during a launch once the resources manifest is read; an
// unknown bundle counts as not embedded.
bool BundleLoads::CheckBundleIsEmbedded(const PackageManagerState& state, const std::string& assetbundle) {
    if (!state.ResourcesManifest) return false;
    const auto* entry = state.ResourcesManifest->Find(assetbundle);
    return entry && entry->IsEmbeded;
}

// Parameters are values and a shared state because the routine outlives the call that made it;
// references would dangle after the first suspension. Each way out calls finish once, with null
// for a failure.
engine::Routine BundleLoads::LoadBundleAsync(std::shared_ptr<PackageManagerState> state, std::string assetbundlename,
                                             std::string subapp, BundleCallback onFinished) {
    auto finish = [&](Bundle bundle) {
        if (onFinished) onFinished(std::move(bundle));
    };
    if (assetbundlename.empty() || !state->MainManifest) {
        finish(nullptr);
        co_return;
    }
    // A cached bundle is handed over without any suspension.
    if (state->bundleDic)
        if (auto it = state->bundleDic->find(assetbundlename); it != state->bundleDic->end()) {
            finish(it->second);
            co_return;
        }
    if (!Contains(assetbundlename, subapp) || !IsSafeBundleName(assetbundlename)) {
        finish(nullptr);
        co_return;
    }
    const std::string path = LiveRoot() + "/" + Common::ToLower(subapp) + "/" + assetbundlename;
    const std::uint32_t crc = state->ResourcesManifest ? state->ResourcesManifest->GetBundleCrc(assetbundlename) : 0;
    Bundle bundle;
    // The live root may be an address instead of a folder; "://" in the path decides between a
    // file read and a web request.
    if (path.find("://") == std::string::npos) {
        if (FileExists(path) && BundleHashCheck::CheckFile(state->MainManifest.get(), assetbundlename, path)) {
            auto request = engine::AssetBundle::LoadFromFileAsync(path, crc);
            co_await request;
            bundle = request->assetBundle();
        } else if (!FileExists(path)) {
            Log::Error("No file exist: " + path);
        }
    } else {
        std::shared_ptr<engine::WebRequest> web = engine::WebRequest::Get(path);
        web->SendWebRequest();
        co_await web;
        // The bytes are checked before a bundle is made of them. A mismatch logs its own line, so
        // the branch below reports failed requests only.
        if (web->result == engine::WebRequestResult::Success &&
            BundleHashCheck::CheckBytes(state->MainManifest.get(), assetbundlename, web->downloadHandler.Text(), path)) {
            auto request = engine::AssetBundle::LoadFromMemoryAsync(web->downloadHandler.Text(), crc);
            co_await request;
            bundle = request->assetBundle();
        } else if (web->result != engine::WebRequestResult::Success) {
            Log::Error(web->error + ":" + path);
        }
    }
    // Also reached with no bundle after a failure, so that the waiting caller gets its answer.
    finish(std::move(bundle));
}
