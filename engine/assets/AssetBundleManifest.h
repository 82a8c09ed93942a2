#pragma once
// The main manifest of a package: every bundle with its direct dependencies and content hash.
// Stored as the asset "assetbundlemanifest" in the package's manifest bundle "AssetBundle".
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Hash128.h"
#include "engine/scene/Object.h"

namespace engine {

class AssetBundleManifest : public Object {
public:
    static constexpr const char* KIND = "AssetBundleManifest";
    static constexpr const char* ASSET_NAME = "AssetBundleManifest";
    // The bundle name of a package's manifest bundle.
    static constexpr const char* MANIFEST_BUNDLE_NAME = "AssetBundle";

    struct BundleInfo {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies; // direct ones, in stored order
    };

    AssetBundleManifest() : Object(ASSET_NAME) {}
    explicit AssetBundleManifest(std::vector<BundleInfo> bundles);

    // Payload form: {"bundles": [{"name", "hash" (32 hex digits), "dependencies": [names]}]}.
    static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view text, std::string* error = nullptr);
    std::string ToJson() const;
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext&);

    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const { return {}; }
    // Unknown names answer an empty list.
    std::vector<std::string> GetDirectDependencies(const std::string& bundle) const;
    // Direct and indirect dependencies in manifest order, the bundle itself left out, safe against cycles.
    // Dependencies that the manifest does not list come last, in the order they were reached.
    std::vector<std::string> GetAllDependencies(const std::string& bundle) const;
    // The invalid (all-zero) hash for unknown names.
    Hash128 GetAssetBundleHash(const std::string& bundle) const;

    const std::vector<BundleInfo>& Bundles() const { return m_bundles; }

private:
    const BundleInfo* Find(const std::string& bundle) const;
    std::vector<BundleInfo> m_bundles;
    std::map<std::string, std::size_t> m_byName;
};

} // namespace engine
