#pragma once
// "ResourcesManifest.cfg": every bundle of a package with its assets, scenes, sizes, CRC and load order, and
// every scene with its bundle. The package builder writes this record and the device reads it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packages/records/OrderedDictionary.h"

class ResourcesManifestData;

class ResourcesManifestRawData {
public:
    struct BundleEntry {
        std::string AssetBundleName;
        std::vector<std::string> Assets;
        std::vector<std::string> Scenes;
        int64_t Size = 0;
        int32_t LoadOrder = 255;
        bool IsEmbeded = false;
        int64_t CompressSize = 0;
        bool IsCompress = false;
        uint32_t Crc = 0;

        // "\n" name "\nSize:" size "\nCrc:" upper-case hexadecimal CRC, for logs.
        std::string ToString() const;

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

    struct Scene {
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

    uint32_t Version = 0;
    OrderedDictionary<BundleEntry> AssetBundles;
    OrderedDictionary<Scene> Scenes;

    template <class V>
    void VisitFields(V& v) {
        v("Version", Version);
        v("AssetBundles", AssetBundles);
        v("Scenes", Scenes);
    }

    // Defined by the package layer (the builder only writes the record).
    static std::shared_ptr<ResourcesManifestRawData> Load(const std::string& fileName);
    // The same from text, white space cut from both ends first.
    static std::shared_ptr<ResourcesManifestRawData> LoadContent(const std::string& content);
    bool Save(const std::string& fileName) const;
    std::shared_ptr<ResourcesManifestData> Build() const;
};
