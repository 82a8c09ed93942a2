#pragma once
// A loaded resources manifest: the stored form and the lookup tables built from it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packages/records/ResourcesManifestData.h"
#include "packages/records/ResourcesManifestRawData.h"

class ResourcesManifest {
public:
    std::shared_ptr<ResourcesManifestData> Data = std::make_shared<ResourcesManifestData>();
    std::shared_ptr<ResourcesManifestRawData> RawData = std::make_shared<ResourcesManifestRawData>();

    static std::shared_ptr<ResourcesManifest> Load(const std::string& fileName);
    static std::shared_ptr<ResourcesManifest> LoadContent(const std::string& content);
    // True unless an error escapes the writer; a failed write is logged by the writer.
    bool Save(const std::string& filePath) const;

    const ResourcesManifestRawData::BundleEntry* Find(const std::string& assetbundlename) const;
    bool CheckRawData(const std::string& assetbundleName) const;
    const ResourcesManifestRawData::BundleEntry* GetBundleInfo(const std::string& assetbundleName) const;
    int64_t GetBundleSize(const std::string& assetbundleName) const;
    uint32_t GetBundleCrc(const std::string& assetbundleName) const;
    int64_t GetBundleCompressSize(const std::string& assetbundlename) const;
    std::optional<std::vector<std::string>> GetAllBundleName(const std::string& asset) const;
    std::optional<std::string> GetBundleNameByScene(const std::string& scenePath) const;
    const ResourcesManifestRawData::Scene* FindScene(const std::string& sceneName) const;
    std::optional<std::string> GetBundleNameBySceneLevelName(const std::string& sceneName) const;
    bool IsPermanent(const std::string& assetbundlename) const;
    // With isGeneral false: the non-embedded bundles of that load order; with true: every embedded bundle,
    // those of that load order twice.
    std::vector<std::string> GetSameLoadOrderBundles(int32_t loadOrder, bool isGeneral) const;

private:
    static std::shared_ptr<ResourcesManifest> FromRaw(std::shared_ptr<ResourcesManifestRawData> raw);
};
