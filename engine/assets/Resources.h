#pragma once
// The app's built-in resources: a folder of asset files (see AssetFileTypes), looked up by path without
// extension ("UI/UI Root" finds "UI/UI Root.prefab"), and assets registered from code. Loaded assets are
// cached until UnloadUnusedAssets finds nobody else holding them. Root, registrations and cache belong to the
// running engine (a new Runtime starts with none). Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetAsyncQueue.h"
#include "engine/assets/AssetKindRegistry.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class ResourceRequest;

class Resources {
public:
    static void Bind(engine::lua::ClassBuilder<Resources>& c);

    // Forgets the cache, and registers the shaders declared by ".shader" files under the new root.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();

    // path: relative to the root, "/"-separated, normally without extension; an exact file name also works.
    // When several files share the name, the first (by file name) that can serve the kind wins; exact
    // letter case is preferred over a match that ignores case. None when nothing fits.
    static std::shared_ptr<Object> Load(const std::string& path, const std::string& kind = "");
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path, AssetKindRegistry::KindFor<T>()));
    }
    // Every asset of the kind in the folder and below it ("" for the whole root), sorted by path.
    static std::vector<std::shared_ptr<Object>> LoadAll(const std::string& folder, const std::string& kind = "");
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : LoadAll(folder, AssetKindRegistry::KindFor<T>()))
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        return out;
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, const std::string& kind = "");

    // An asset served under the path (with or without extension, any case) before any file; kind "" takes
    // the kind registered for the asset's class.
    static void Register(const std::string& path, std::shared_ptr<Object> asset, const std::string& kind = "");
    static void Unregister(const std::string& path);

    // Drops cached assets that nobody outside the cache holds; registered assets stay.
    static void UnloadUnusedAssets();
    // Drops the cache's hold on one asset (under every path and kind it was served as); registered assets
    // and holders outside the cache keep it.
    static void UnloadAsset(const Object* asset);
    // Drops the cache and every registration.
    static void Reset();
    static std::size_t CachedCount();
};

class ResourceRequest : public AssetAsyncOperation {
public:
    static void Bind(engine::lua::ClassBuilder<ResourceRequest>& c);

    std::shared_ptr<Object> asset() const { return m_asset; }

private:
    friend class Resources;
    void Execute() override { m_asset = Resources::Load(m_path, m_kind); }
    std::string m_path;
    std::string m_kind;
    std::shared_ptr<Object> m_asset;
};

} // namespace engine
