// The script face of asset loading: Resources and bundles, with their asynchronous requests. A kind is given
// as a kind name or a class table (Resources.Load("UI/Icon", Texture2D)); none asks for any asset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ScriptAssetKind.h"
#include "engine/lua/ClassBuilder.h"

namespace engine {

// Lambdas take the ScriptAssetKind that stands for a name or class table and pass on its kind
// string. They sit inside a member function, so the plain Load, LoadAll and LoadAsync calls find
// the static functions of Resources.
void Resources::Bind(lua::ClassBuilder<Resources>& c) {
    c.Static("Load", [](const std::string& path, ScriptAssetKind kind) { return Load(path, kind.kind); });
    c.Static("LoadAll", [](const std::string& folder, ScriptAssetKind kind) { return LoadAll(folder, kind.kind); });
    c.Static("LoadAsync", [](const std::string& path, ScriptAssetKind kind) { return LoadAsync(path, kind.kind); });
    c.Static("UnloadUnusedAssets", &Resources::UnloadUnusedAssets);
}

// Only the result is bound here; whatever asynchronous operations have in common is left to the
// AsyncOperation base. The two bundle requests below follow the same pattern.
void ResourceRequest::Bind(lua::ClassBuilder<ResourceRequest>& c) {
    c.Base<AsyncOperation>();
    c.Property("asset", &ResourceRequest::asset);
}

void AssetBundle::Bind(lua::ClassBuilder<AssetBundle>& c) {
    // A script may leave the crc out, which reaches LoadFromFile as 0, exactly as if it had passed
    // 0. The other three loading functions do the same.
    c.Static("LoadFromFile", [](const std::string& path, std::optional<std::uint32_t> crc) {
        return LoadFromFile(path, crc.value_or(0));
    });
    // The bytes arrive by value, so this lambda owns its string and can move it on; a large bundle
    // is not copied again at this step.
    c.Static("LoadFromMemory", [](std::string bytes, std::optional<std::uint32_t> crc) {
        return LoadFromMemory(std::move(bytes), crc.value_or(0));
    });
    c.Static("LoadFromFileAsync", [](const std::string& path, std::optional<std::uint32_t> crc) {
        return LoadFromFileAsync(path, crc.value_or(0));
    });
    c.Static("LoadFromMemoryAsync", [](std::string bytes, std::optional<std::uint32_t> crc) {
        return LoadFromMemoryAsync(std::move(bytes), crc.value_or(0));
    });
    c.Static("GetAllLoadedAssetBundles", &AssetBundle::GetAllLoadedAssetBundles);
    c.Static("UnloadAllAssetBundles", &AssetBundle::UnloadAllAssetBundles);
    // Instance functions that take a kind need a lambda with the bundle as first parameter, so
    // that the kind can be unwrapped. Those without one are bound by member pointer.
    c.Method("LoadAsset", [](AssetBundle& b, const std::string& name, ScriptAssetKind kind) {
        return b.LoadAsset(name, kind.kind);
    });
    c.Method("LoadAssetAsync", [](AssetBundle& b, const std::string& name, ScriptAssetKind kind) {
        return b.LoadAssetAsync(name, kind.kind);
    });
    c.Method("LoadAllAssets", [](AssetBundle& b, ScriptAssetKind kind) { return b.LoadAllAssets(kind.kind); });
    c.Method("LoadAllAssetsAsync", [](AssetBundle& b, ScriptAssetKind kind) { return b.LoadAllAssetsAsync(kind.kind); });
    c.Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames);
    c.Method("GetAllScenePaths", &AssetBundle::GetAllScenePaths);
    c.Method("Contains", &AssetBundle::Contains);
    c.Method("Unload", &AssetBundle::Unload);
    c.Property("isStreamedSceneAssetBundle", &AssetBundle::isStreamedSceneAssetBundle);
    c.Property("isLoaded", &AssetBundle::isLoaded);
}

void AssetBundleCreateRequest::Bind(lua::ClassBuilder<AssetBundleCreateRequest>& c) {
    c.Base<AsyncOperation>();
    c.Property("assetBundle", &AssetBundleCreateRequest::assetBundle);
}

void AssetBundleRequest::Bind(lua::ClassBuilder<AssetBundleRequest>& c) {
    c.Base<AsyncOperation>();
    c.Property("asset", &AssetBundleRequest::asset);
    // A single request type carries both results: asset for one object and allAssets for the whole
    // set.
    c.Property("allAssets", &AssetBundleRequest::allAssets);
}

} // namespace engine
