/*
 * Turns an asset path into an object by asking the package managers and the built-in resources, as
 * far as the installed pattern allows. The relative-path, main-app and container loads put a
 * folder in front of the name and end in LoadCore or LoadPromise, where the routing happens.
 * Synchronous loads ask the bundles before the built-in resources; promise loads do the reverse.
 * Folder names and pattern sit in one shared fields object read at call time, so SetGameFolderName
 * must run before relative loads for that game.
 */
#include "packages/loading/ResourcesManager.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/bridge/BridgeState.h"
#include "core/services/TypeName.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Log.h"
#include "packages/layout/FileHelper.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"

namespace {

using engine::Object;
using ObjectPtr = std::shared_ptr<Object>;

// An absent manager counts as a miss, so LoadCore can go on to its next source.
template <class M>
ObjectPtr AskManager(const std::string& kind, const std::string& asset) {
    M* manager = M::Instance();
    return manager ? manager->LoadAsset(kind, asset) : nullptr;
}

// An absent manager becomes a rejection, because callers return or chain the result and need a
// promise here too.
template <class M>
engine::ObjectPromise AskManagerPromise(const std::string& kind, const std::string& asset,
                                        const ResourcesManager::RetryPrompt& onClickRetry) {
    M* manager = M::Instance();
    if (!manager)
        return engine::ObjectPromise::Rejected(engine::PromiseError(core::SimpleTypeName<M>() + " is NOT ready"));
    return manager->LoadAssetPromise(kind, asset, onClickRetry);
}

std::string AnyWhenEmpty(const std::string& kind) {
    return kind.empty() ? std::string(engine::AssetKindRegistry::ANY) : kind;
}

// A missing file answers none quietly; a file that is there but cannot be read logs why.
std::optional<std::string> ReadFile(const std::string& file_name) {
    if (file_name.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::exists(file_name, ec)) return std::nullopt;
    // A folder passes the exists test, so it is turned away here before a stream is opened on it.
    if (!std::filesystem::is_regular_file(file_name, ec)) {
        engine::Log::Error(file_name + ": not a file");
        return std::nullopt;
    }
    std::ifstream in(file_name, std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on bytes, not on in, so the result is an empty
    // string rather than none.
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
        engine::Log::Error(file_name + ": " + std::strerror(errno));
        return std::nullopt;
    }
    return bytes.str();
}

} // namespace

ResourcesManagerFields& ResourcesManager::Fields() { return BridgeState<ResourcesManagerFields>::Get(); }

// The returned pointer keeps the pattern alive even if another is installed meanwhile. After a
// null assignment the next call puts a default back.
LoadPatternPtr ResourcesManager::LoadPattern() { return InstalledOrDefault(Fields().LoadPattern); }

void ResourcesManager::SetLoadPattern(LoadPatternPtr pattern) { Fields().LoadPattern = std::move(pattern); }

void ResourcesManager::SetGameFolderName(const std::string& gameName) {
    ResourcesManagerFields& f = Fields();
    f.GAME_FOLDER = gameName;
    // Must change together with GAME_FOLDER: "demo" gives "Assets/Game/demo/". Paths already built
    // keep the earlier folder.
    f.SUBGAME_RESOURCES_DIRECTORY = "Assets/Game/" + gameName + "/";
}

// The flag wins over the path, and the folder counts wherever it occurs in the path, not just at
// the start.
bool ResourcesManager::IsMainAppAsset(const std::string& asset, bool isMainApp) {
    const std::string& main = Fields().MAINGAME_RESOURCES_DIRECTORY;
    return isMainApp || asset.find(main) != std::string::npos;
}

std::string ResourcesManager::MainAppPath(const std::string& asset) {
    const ResourcesManagerFields& f = Fields();
    const std::string& from = f.SUBGAME_RESOURCES_DIRECTORY;
    // An empty search text would match at start without advancing it, and the loop below would not
    // end.
    if (from.empty()) return asset;
    std::string out;
    std::size_t start = 0;
    // Copies the text before each match, then the replacement. With "Assets/Game/demo/" (17
    // characters), "Assets/Game/demo/ui/a.png" matches at 0, start becomes 17, and the tail
    // "ui/a.png" gives "Assets/MainApp/ui/a.png".
    for (std::size_t at; (at = asset.find(from, start)) != std::string::npos; start = at + from.size())
        out.append(asset, start, at - start).append(f.MAINGAME_RESOURCES_DIRECTORY);
    return out.append(asset, start, std::string::npos);
}

// With alwaysFallBack the main app's copy is tried after any bundle miss; without it
// ShouldFallbackFromMain decides. Null means that no source the pattern permits had the asset.
ObjectPtr ResourcesManager::LoadCore(const std::string& kind, const std::string& asset, bool isMainApp,
                                     bool alwaysFallBack) {
    const LoadPatternEnum pattern = LoadPattern()->ResourcesLoadPatternEnum();
    if (UsesBundles(pattern)) {
        ObjectPtr found = IsMainAppAsset(asset, isMainApp) ? AskManager<BundleManager>(kind, asset)
                                                           : AskManager<SubGameBundleManager>(kind, asset);
        if (found) return found;
        const std::string mainPath = MainAppPath(asset);
        if (alwaysFallBack || BundleManager::ShouldFallbackFromMain(mainPath, asset)) {
            if ((found = AskManager<BundleManager>(kind, mainPath))) {
                // Names the path that was asked for, not the main-app path that served it.
                engine::Log::Warning("Subapp res loading from main: " + asset);
                return found;
            }
        }
    }
    if (UsesBuiltIn(pattern)) return LoadResources(kind, asset);
    return nullptr;
}

ObjectPtr ResourcesManager::LoadGeneric(const std::string& kind, const std::string& asset, bool isMainApp) {
    return LoadCore(kind, asset, isMainApp, false);
}

ObjectPtr ResourcesManager::Load(const std::string& kind, const std::string& asset, bool isMainApp) {
    return LoadCore(kind, asset, isMainApp, true);
}

ObjectPtr ResourcesManager::Load(const std::string& assetName) {
    return LoadGeneric(engine::AssetKindRegistry::ANY, assetName, false);
}

ObjectPtr ResourcesManager::LoadByRelativePath(const std::string& assetName) {
    return LoadGeneric(engine::AssetKindRegistry::ANY, Fields().SUBGAME_RESOURCES_DIRECTORY + assetName, false);
}

// Goes through the typed Load, so the main app's copy is tried even where the overload without a
// kind would be held back by ShouldFallbackFromMain.
ObjectPtr ResourcesManager::LoadByRelativePath(const std::string& kind, const std::string& assetName) {
    return Load(kind, Fields().SUBGAME_RESOURCES_DIRECTORY + assetName, false);
}

ObjectPtr ResourcesManager::LoadMainAppResource(const std::string& assetName) {
    return LoadGeneric(engine::AssetKindRegistry::ANY, Fields().MAINGAME_RESOURCES_DIRECTORY + assetName, true);
}

ObjectPtr ResourcesManager::LoadMainAppResource(const std::string& kind, const std::string& assetName) {
    return Load(kind, Fields().MAINGAME_RESOURCES_DIRECTORY + assetName, true);
}

// The container folder does not match the default main-app folder, so the true flag is what sends
// these assets to BundleManager.
ObjectPtr ResourcesManager::LoadContainerResource(const std::string& assetName) {
    return LoadGeneric(engine::AssetKindRegistry::ANY, CONTAINER_RESOURCES_DIRECTORY + assetName, true);
}

ObjectPtr ResourcesManager::LoadContainerResource(const std::string& kind, const std::string& assetName) {
    return Load(kind, CONTAINER_RESOURCES_DIRECTORY + assetName, true);
}

// Drops the extension first and the root folder second; the bundles are not consulted.
ObjectPtr ResourcesManager::LoadResources(const std::string& kind, const std::string& asset) {
    const std::string relative =
        FileHelper::AbsoluteToRelativePath(Fields().RESOURCES_LOCAL_DIRECTORY, FileHelper::GetPathWithoutExtension(asset));
    return engine::Resources::Load(relative, kind);
}

// Text goes through the same binary read as bytes, so line endings and a byte-order mark stay in
// the result.
std::optional<std::string> ResourcesManager::LoadTextFile(const std::string& file_name) { return ReadFile(file_name); }

std::optional<std::string> ResourcesManager::LoadByteFile(const std::string& file_name) { return ReadFile(file_name); }

// An absent kind is an error, while an empty one is widened to any kind. Invalid arguments come
// back as rejections, so callers have one failure path to handle.
engine::ObjectPromise ResourcesManager::LoadPromise(const std::optional<std::string>& kind, const std::string& asset,
                                                    bool isMainApp, RetryPrompt onClickRetry) {
    using engine::ObjectPromise;
    using engine::PromiseError;
    if (!kind) return ObjectPromise::Rejected(PromiseError("type is NULL: " + asset));
    if (asset.empty()) return ObjectPromise::Rejected(PromiseError("asset path is NullOrEmpty"));
    const std::string wanted = AnyWhenEmpty(*kind);
    const LoadPatternEnum pattern = LoadPattern()->ResourcesLoadPatternEnum();
    // This lookup is synchronous, so a hit resolves without asking a package manager. Under the
    // All pattern a built-in asset therefore wins over a bundled one.
    if (UsesBuiltIn(pattern))
        if (ObjectPtr found = LoadResources(wanted, asset)) return ObjectPromise::Resolved(found);
    // Original gets here after a built-in miss, Streaming without having looked anywhere.
    if (!UsesBundles(pattern))
        return ObjectPromise::Rejected(PromiseError("no source holds the asset: " + asset));
    // Main-app assets have no second folder to fall back to, so the manager's promise is returned
    // as it is.
    if (IsMainAppAsset(asset, isMainApp)) return AskManagerPromise<BundleManager>(wanted, asset, onClickRetry);
    const std::string mainPath = MainAppPath(asset);
    // Captures by value, because the handlers may run after this call has returned and its locals
    // are gone.
    auto fromMain = [wanted, mainPath, onClickRetry] {
        return AskManagerPromise<BundleManager>(wanted, mainPath, onClickRetry);
    };
    // The sub-game manager rejects an asset its package does not list; when the main app lists the same
    // asset under its own folder, that copy serves, as it does for the synchronous loads.
    return AskManagerPromise<SubGameBundleManager>(wanted, asset, onClickRetry)
        .Then([fromMain](const ObjectPtr& found) { return found ? ObjectPromise::Resolved(found) : fromMain(); },
              [fromMain, mainPath, asset](const PromiseError& error) {
                  // A success without an object goes to the main app unconditionally, but a
                  // rejection does so only when both checks pass; otherwise the first error
                  // reaches the caller unchanged.
                  if (SubGameBundleManager::IsReady() && BundleManager::ShouldFallbackFromMain(mainPath, asset))
                      return fromMain();
                  return ObjectPromise::Rejected(error);
              });
}

engine::ObjectPromise ResourcesManager::LoadByRelativePathPromise(const std::optional<std::string>& kind,
                                                                  const std::string& assetName, RetryPrompt onClickRetry) {
    return LoadPromise(kind, Fields().SUBGAME_RESOURCES_DIRECTORY + assetName, false, std::move(onClickRetry));
}

engine::ObjectPromise ResourcesManager::LoadByRelativePathPromise(const std::string& assetName, RetryPrompt onClickRetry) {
    return LoadByRelativePathPromise(std::string(engine::AssetKindRegistry::ANY), assetName, std::move(onClickRetry));
}

// Passes no retry prompt, so the caller cannot be asked about a failed download.
engine::ObjectPromise ResourcesManager::LoadMainAppResourcePromise(const std::optional<std::string>& kind,
                                                                   const std::string& assetName) {
    return LoadPromise(kind, Fields().MAINGAME_RESOURCES_DIRECTORY + assetName, true, nullptr);
}

engine::Promise<ResourcesManager::ObjectList> ResourcesManager::LoadByRelativePathPromiseAll(
    const std::vector<std::string>& paths) {
    std::vector<engine::ObjectPromise> loads;
    loads.reserve(paths.size());
    // Starts every load before any is waited for, each without a retry prompt.
    for (const std::string& path : paths) loads.push_back(LoadByRelativePathPromise(path, nullptr));
    return engine::ObjectPromise::All(loads);
}
