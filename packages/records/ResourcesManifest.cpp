/*
 * Answers questions about a package's bundles, assets and scenes from two linked forms of one
 * manifest. FromRaw takes the parsed record, builds the asset and scene tables from it and keeps
 * both. Bundle sizes, CRCs, load orders and level names come from RawData, asset and scene paths
 * from Data, so a change to RawData after loading does not reach the tables until they are built
 * again. Lookups report absence by null, nullopt or zero, and some of them log it too.
 */
#include "packages/records/ResourcesManifest.h"

#include "engine/runtime/Log.h"

using engine::Log;

std::shared_ptr<ResourcesManifest> ResourcesManifest::FromRaw(std::shared_ptr<ResourcesManifestRawData> raw) {
    if (!raw) return nullptr;
    auto manifest = std::make_shared<ResourcesManifest>();
    // Build has to read raw before the move below empties the pointer.
    manifest->Data = raw->Build();
    manifest->RawData = std::move(raw);
    return manifest;
}

std::shared_ptr<ResourcesManifest> ResourcesManifest::Load(const std::string& fileName) {
    return FromRaw(ResourcesManifestRawData::Load(fileName));
}

std::shared_ptr<ResourcesManifest> ResourcesManifest::LoadContent(const std::string& content) {
    return FromRaw(ResourcesManifestRawData::LoadContent(content));
}

bool ResourcesManifest::Save(const std::string& filePath) const {
    // An absent record gives false without a log line; a std::exception from the writer is logged
    // and also becomes false.
    try {
        return RawData && RawData->Save(filePath);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return false;
    }
}

const ResourcesManifestRawData::BundleEntry* ResourcesManifest::Find(const std::string& assetbundlename) const {
    if (!RawData || RawData->AssetBundles.empty()) return nullptr;
    return RawData->AssetBundles.Find(assetbundlename);
}

// An empty name asks just whether there are any bundles, which is how GetSameLoadOrderBundles uses
// it.
bool ResourcesManifest::CheckRawData(const std::string& assetbundleName) const {
    if (!RawData || RawData->AssetBundles.empty()) {
        Log::Error("ResourcesManifest RawData is Empty");
        return false;
    }
    if (assetbundleName.empty() || RawData->AssetBundles.ContainsKey(assetbundleName)) return true;
    Log::Error("ResourcesManifest RawData not contains: " + assetbundleName);
    return false;
}

const ResourcesManifestRawData::BundleEntry* ResourcesManifest::GetBundleInfo(const std::string& assetbundleName) const {
    return CheckRawData(assetbundleName) ? RawData->AssetBundles.Find(assetbundleName) : nullptr;
}

int64_t ResourcesManifest::GetBundleSize(const std::string& assetbundleName) const {
    const auto* entry = GetBundleInfo(assetbundleName);
    return entry ? entry->Size : 0;
}

uint32_t ResourcesManifest::GetBundleCrc(const std::string& assetbundleName) const {
    const auto* entry = GetBundleInfo(assetbundleName);
    return entry ? entry->Crc : 0;
}

// Uses the silent Find, so an unknown bundle gives 0 without the log lines GetBundleSize and
// GetBundleCrc cause.
int64_t ResourcesManifest::GetBundleCompressSize(const std::string& assetbundlename) const {
    const auto* entry = Find(assetbundlename);
    return entry ? entry->CompressSize : 0;
}

std::optional<std::vector<std::string>> ResourcesManifest::GetAllBundleName(const std::string& asset) const {
    if (!Data) {
        Log::Error("ResourceManifest AssetTable is null, can not load:" + asset);
        return std::nullopt;
    }
    auto it = Data->AssetTable.find(asset);
    // An asset that no bundle lists is not logged, unlike an unlisted scene in
    // GetBundleNameByScene.
    if (it == Data->AssetTable.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ResourcesManifest::GetBundleNameByScene(const std::string& scenePath) const {
    if (!Data) {
        Log::Error("Data.SceneTable == null");
        return std::nullopt;
    }
    auto it = Data->SceneTable.find(scenePath);
    if (it == Data->SceneTable.end()) {
        Log::Error("Data.SceneTable.ContainsKey false:" + scenePath);
        return std::nullopt;
    }
    return it->second;
}

const ResourcesManifestRawData::Scene* ResourcesManifest::FindScene(const std::string& sceneName) const {
    if (!RawData) {
        Log::Error("RawData is null");
        return nullptr;
    }
    if (RawData->Scenes.empty()) {
        Log::Error("RawData.Scenes.Count == 0");
        return nullptr;
    }
    const auto* scene = RawData->Scenes.Find(sceneName);
    if (!scene) Log::Error("RawData.Scenes.ContainsKey false:" + sceneName);
    return scene;
}

// Goes from level name to ScenePath in RawData, then from that path to its bundle in Data; a miss
// at either step gives nullopt.
std::optional<std::string> ResourcesManifest::GetBundleNameBySceneLevelName(const std::string& sceneName) const {
    const auto* scene = FindScene(sceneName);
    if (!scene) return std::nullopt;
    return GetBundleNameByScene(scene->ScenePath);
}

bool ResourcesManifest::IsPermanent(const std::string&) const { return false; }

// Example for load order 1 with a (embedded, order 1), b (embedded, order 2) and c (not embedded,
// order 1): true gives a, a, b and false gives c.
std::vector<std::string> ResourcesManifest::GetSameLoadOrderBundles(int32_t loadOrder, bool isGeneral) const {
    std::vector<std::string> names;
    if (!CheckRawData("")) return names;
    for (const auto& [key, entry] : RawData->AssetBundles) {
        if (isGeneral && entry.IsEmbeded) names.push_back(entry.AssetBundleName);
        if (entry.LoadOrder == loadOrder && entry.IsEmbeded == isGeneral) names.push_back(entry.AssetBundleName);
    }
    return names;
}
