#pragma once
// The asset front-end: every asset the shell, the sub-games and the Lua hosts take from a package is asked for
// here. The installed load pattern decides where to look; the path (or the main-app flag) decides which
// package manager serves it: paths under MAINGAME_RESOURCES_DIRECTORY go to the main app's BundleManager,
// the rest to the running sub-game's SubGameBundleManager, which may fall back to the same asset under the
// main app's folder. Asset paths are full project paths ("Assets/Game/<folder>/...", "Assets/MainApp/...").
// The fields belong to the running engine. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetKindRegistry.h"
#include "engine/lua/BindFwd.h"
#include "engine/promise/ObjectPromise.h"
#include "engine/scene/Object.h"
#include "packages/loading/LoadPatterns.h"

struct ResourcesManagerFields {
    std::string RESOURCES_LOCAL_DIRECTORY = "Assets/Resources/";
    LoadPatternPtr LoadPattern = std::make_shared<DefaultLoadPattern>();
    std::string GAME_FOLDER;
    // "Assets/Game/" + GAME_FOLDER + "/": before any game starts, a doubled "/" that no package path holds.
    std::string SUBGAME_RESOURCES_DIRECTORY = "Assets/Game//";
    std::string MAINGAME_RESOURCES_DIRECTORY = "Assets/MainApp/";
};

class ResourcesManager {
public:
    // Asked whether a failed network load is tried again; it answers through the continuation it is handed.
    using RetryPrompt = std::function<void(std::function<void(bool)>)>;
    using ObjectList = std::vector<std::shared_ptr<engine::Object>>;

    static constexpr const char* CONTAINER_RESOURCES_DIRECTORY = "Assets/KXLibraryHarbix/";

    static ResourcesManagerFields& Fields();
    // The installed pattern; a DefaultLoadPattern while none is set.
    static LoadPatternPtr LoadPattern();
    static void SetLoadPattern(LoadPatternPtr pattern);

    // GAME_FOLDER := gameName and SUBGAME_RESOURCES_DIRECTORY := "Assets/Game/" + gameName + "/", as given.
    static void SetGameFolderName(const std::string& gameName);

    // ---- synchronous loads: the object, or none ----
    // The generic core, for a kind fixed at compile time.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& asset, bool isMainApp) {
        return std::dynamic_pointer_cast<T>(LoadGeneric(engine::AssetKindRegistry::KindFor<T>(), asset, isMainApp));
    }
    // The typed core: the kind as a run-time value ("" or "Object" for any).
    static std::shared_ptr<engine::Object> Load(const std::string& kind, const std::string& asset, bool isMainApp);
    // The generic core, any object kind, not for the main app only.
    static std::shared_ptr<engine::Object> Load(const std::string& assetName);
    // The generic core with a kind known only at run time (the content loader hook of the core services).
    static std::shared_ptr<engine::Object> LoadGeneric(const std::string& kind, const std::string& asset, bool isMainApp);

    static std::shared_ptr<engine::Object> LoadByRelativePath(const std::string& assetName);
    static std::shared_ptr<engine::Object> LoadByRelativePath(const std::string& kind, const std::string& assetName);
    static std::shared_ptr<engine::Object> LoadMainAppResource(const std::string& assetName);
    static std::shared_ptr<engine::Object> LoadMainAppResource(const std::string& kind, const std::string& assetName);
    static std::shared_ptr<engine::Object> LoadContainerResource(const std::string& assetName);
    static std::shared_ptr<engine::Object> LoadContainerResource(const std::string& kind, const std::string& assetName);

    // The app's built-in resources: the path without its extension, relative to RESOURCES_LOCAL_DIRECTORY.
    static std::shared_ptr<engine::Object> LoadResources(const std::string& kind, const std::string& asset);
    template <class T>
    static std::shared_ptr<T> LoadResources(const std::string& asset) {
        return std::dynamic_pointer_cast<T>(LoadResources(engine::AssetKindRegistry::KindFor<T>(), asset));
    }

    // Plain files, not assets: the whole text or bytes; none for an empty name, a missing file or a read
    // error (whose message is logged).
    static std::optional<std::string> LoadTextFile(const std::string& file_name);
    static std::optional<std::string> LoadByteFile(const std::string& file_name);

    // ---- promise loads: resolved with the object or rejected; settled at once when the asset is at hand ----
    // No kind (nullopt) rejects; "" or "Object" asks for any.
    static engine::ObjectPromise LoadPromise(const std::optional<std::string>& kind, const std::string& asset,
                                             bool isMainApp, RetryPrompt onClickRetry);
    static engine::ObjectPromise LoadByRelativePathPromise(const std::optional<std::string>& kind,
                                                           const std::string& assetName, RetryPrompt onClickRetry);
    static engine::ObjectPromise LoadByRelativePathPromise(const std::string& assetName, RetryPrompt onClickRetry);
    static engine::ObjectPromise LoadMainAppResourcePromise(const std::optional<std::string>& kind,
                                                            const std::string& assetName);
    // Every result in the order of the paths once all resolved; rejected at the first rejection.
    static engine::Promise<ObjectList> LoadByRelativePathPromiseAll(const std::vector<std::string>& paths);

    // True when the asset goes to the main app's manager.
    static bool IsMainAppAsset(const std::string& asset, bool isMainApp);
    // The asset path with every SUBGAME_RESOURCES_DIRECTORY replaced by MAINGAME_RESOURCES_DIRECTORY.
    static std::string MainAppPath(const std::string& asset);

    static void Bind(engine::lua::ClassBuilder<ResourcesManager>& c);

private:
    static std::shared_ptr<engine::Object> LoadCore(const std::string& kind, const std::string& asset, bool isMainApp,
                                                    bool alwaysFallBack);
};
