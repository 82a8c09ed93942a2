#pragma once
// A loaded bundle file (see BundleArchive for its layout). Assets are decoded on first request and shared;
// a bundle of the same name cannot be loaded twice at once. The loaded bundles belong to the running engine
// (a new Runtime starts with none). Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetAsyncQueue.h"
#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/BundleArchive.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class AssetBundleRequest;
class AssetBundleCreateRequest;

class AssetBundle : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<AssetBundle>& c);

    // Failures (missing or unreadable file, bad magic, bad index, an entry past the end, a CRC other than
    // the one asked for, the same bundle already loaded) answer none and log one error line.
    // A crc of 0 skips the check; otherwise it is compared with the CRC-32 of the whole file.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path, uint32_t crc = 0);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, uint32_t crc = 0);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path, uint32_t crc = 0);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string bytes, uint32_t crc = 0);

    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // The JSON text of a scene held by any loaded bundle, found by scene name (the file name without
    // extension) or by its path, exact case first, then ignoring case; scenePath gets the stored path.
    static std::optional<std::string> FindSceneDocument(const std::string& sceneName, std::string* scenePath = nullptr);

    // name: the full asset path with or without extension, or the bare file name without extension, in any
    // case. kind "" or "Object" takes whatever is stored. None when absent or when the bundle is unloaded.
    std::shared_ptr<Object> LoadAsset(const std::string& assetName, const std::string& kind = "");
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetName, AssetKindRegistry::KindFor<T>()));
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetName, const std::string& kind = "");
    std::vector<std::shared_ptr<Object>> LoadAllAssets(const std::string& kind = "");
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : LoadAllAssets(AssetKindRegistry::KindFor<T>()))
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        return out;
    }
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const std::string& kind = "");

    // Asset paths (lower case) in stored order; scenes are listed by GetAllScenePaths instead.
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool isStreamedSceneAssetBundle() const { return !m_index.scenes.empty(); }
    bool Contains(const std::string& assetName) const;
    std::optional<std::string> GetSceneDocument(const std::string& sceneNameOrPath) const;

    // true: every asset handed out is destroyed (its handles read as none); false: they stay usable.
    // Either way the bundle is closed and destroyed.
    void Unload(bool unloadAllLoadedObjects);
    bool isLoaded() const { return m_loaded; }
    const std::filesystem::path& sourcePath() const { return m_path; }

    AssetBundle(std::string bytes, BundleArchiveIndex index, std::size_t payloadStart, std::filesystem::path path);
    ~AssetBundle() override;

protected:
    void DestroyNow() override;

private:
    std::shared_ptr<AssetBundle> Self() { return std::static_pointer_cast<AssetBundle>(weak_from_this().lock()); }
    static std::shared_ptr<AssetBundle> Open(std::string bytes, uint32_t crc, const std::filesystem::path& path,
                                             const std::string& source);
    // Index of the first entry that the name finds and that can serve the kind; -1 when none.
    int FindEntry(const std::string& assetName, const std::string& kind) const;
    std::shared_ptr<Object> LoadEntry(std::size_t index, const std::string& kind);
    std::shared_ptr<Object> ResolveReference(const std::string& path, const std::string& kind);
    bool IsSceneEntry(std::size_t index) const { return m_index.entries[index].kind == "Scene"; }
    void Close(bool unloadAllLoadedObjects);

    std::string m_bytes;
    BundleArchiveIndex m_index;
    std::size_t m_payloadStart = 0;
    std::filesystem::path m_path;
    bool m_loaded = true;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byPath, m_byPathWithoutExtension, m_byFileStem;
    std::map<std::pair<std::size_t, std::string>, std::shared_ptr<Object>> m_loadedAssets;
};

class AssetBundleCreateRequest : public AssetAsyncOperation {
public:
    static void Bind(engine::lua::ClassBuilder<AssetBundleCreateRequest>& c);

    std::shared_ptr<AssetBundle> assetBundle() const { return m_bundle; }

private:
    friend class AssetBundle;
    void Execute() override;
    std::filesystem::path m_path; // empty for a load from memory
    std::string m_bytes;
    uint32_t m_crc = 0;
    bool m_refused = false;
    std::shared_ptr<AssetBundle> m_bundle;
};

class AssetBundleRequest : public AssetAsyncOperation {
public:
    static void Bind(engine::lua::ClassBuilder<AssetBundleRequest>& c);

    std::shared_ptr<Object> asset() const { return m_assets.empty() ? nullptr : m_assets.front(); }
    const std::vector<std::shared_ptr<Object>>& allAssets() const { return m_assets; }

private:
    friend class AssetBundle;
    void Execute() override;
    std::weak_ptr<AssetBundle> m_bundle;
    std::string m_name; // empty: every asset of the kind
    std::string m_kind;
    bool m_all = false;
    std::vector<std::shared_ptr<Object>> m_assets;
};

} // namespace engine
