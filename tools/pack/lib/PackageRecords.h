#pragma once
// The package records the builder writes, with the field names and order that the device reads.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pack {

struct ManifestBundleEntry {
    std::string AssetBundleName;
    std::vector<std::string> Assets;
    std::vector<std::string> Scenes;
    int64_t Size = 0;
    int32_t LoadOrder = 255;
    bool IsEmbeded = false;
    int64_t CompressSize = 0;
    bool IsCompress = false;
    uint32_t Crc = 0;

    template <class V>
    void VisitFields(V& v) {
        v("AssetBundleName", AssetBundleName);
        v("Assets", Assets);
        v("Scenes", Scenes);
        v("Size", Size);
        v("LoadOrder", LoadOrder);
        v("IsEmbeded", IsEmbeded);
        v("CompressSize", CompressSize);
        v("IsCompress", IsCompress);
        v("Crc", Crc);
    }
};

struct ManifestScene {
    std::string SceneLevelName;
    std::string ScenePath;
    std::string SceneConfigPath;

    template <class V>
    void VisitFields(V& v) {
        v("SceneLevelName", SceneLevelName);
        v("ScenePath", ScenePath);
        v("SceneConfigPath", SceneConfigPath);
    }
};

// "ResourcesManifest.cfg".
struct ResourcesManifestRecord {
    uint32_t Version = 0;
    std::map<std::string, ManifestBundleEntry> AssetBundles;
    std::map<std::string, ManifestScene> Scenes;

    template <class V>
    void VisitFields(V& v) {
        v("Version", Version);
        v("AssetBundles", AssetBundles);
        v("Scenes", Scenes);
    }
};

struct AssetListEntry {
    std::string Name;
    std::vector<std::string> AssetList;

    template <class V>
    void VisitFields(V& v) {
        v("Name", Name);
        v("AssetList", AssetList);
    }
};

// "ResourcesPackage.cfg".
struct ResourcesPackageRecord {
    std::map<std::string, AssetListEntry> Packages;

    template <class V>
    void VisitFields(V& v) {
        v("Packages", Packages);
    }
};

} // namespace pack
