#pragma once
// The package layout: folder and file names, path builders, the bundle-address hook, the manifest loaders
// and the copies that bring a shipped package file into the writable tree. Package names are lower-cased
// wherever they form a path.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/Routine.h"

namespace engine {
class AssetBundleManifest;
class SceneObject;
class Transform;
} // namespace engine
class ResourcesManifest;
class ResourcesPackages;

class Common {
public:
    static constexpr const char* EXTENSION = "_ab";
    static constexpr const char* NATIVE_MANIFEST_EXTENSION = ".manifest";
    static constexpr const char* ROOT_FOLDER_NAME = "AssetBundle";
    static constexpr const char* MAIN_MANIFEST_FILE_NAME = "AssetBundle";
    static constexpr const char* RESOURCES_MANIFEST_FILE_NAME = "ResourcesManifest.cfg";
    static constexpr const char* RESOURCES_PACKAGE_FILE_NAME = "ResourcesPackage.cfg";
    static constexpr const char* MAINAPP = "mainapp";
    // The configuration files that make up a package version, in the order they are copied.
    static constexpr std::array<const char*, 2> MAIN_CONFIG_NAME_ARRAY{"AssetBundle", "ResourcesManifest.cfg"};

    // Computed once per run, from the two root folders.
    static const std::string& PATH();                    // persistent + "/AssetBundle": the live packages
    static const std::string& INITIAL_PATH();            // shipped + "/AssetBundle": the shipped packages
    static const std::string& CACHE_PATH();              // PATH + "/Cache": update staging
    static const std::string& DOWNLOADCACHE_FILE_PATH(); // CACHE_PATH + "/DownloadCache.cfg"

    // (server base address, package name) -> that package's bundle base address; empty until installed.
    using BundleDownloadUrlFunc = std::function<std::string(const std::string& url, const std::string& packageName)>;
    static BundleDownloadUrlFunc& GetBundleDownloadURLBySubGameFunc();

    // The live folder while the settings' hot-fix switch is on, else the shipped one.
    static std::string GetFileFullName(const std::string& file, const std::string& gamename);
    static std::string GetInitialFileFullName(const std::string& file, const std::string& gamename);
    static std::string GetCacheFileFullName(const std::string& file, const std::string& gamename);
    static std::string CalcBundleDownloadURL(const std::string& url);
    static std::string CalcTransformHierarchyPath(const engine::Transform* trans);

    static std::shared_ptr<engine::AssetBundleManifest> LoadMainManifest(const std::string& gameName);
    static std::shared_ptr<engine::AssetBundleManifest> LoadMainManifestByPath(const std::string& fullName);
    static std::shared_ptr<ResourcesManifest> LoadResourcesManifest(const std::string& gameName);
    static std::shared_ptr<ResourcesManifest> LoadResourcesManifestByPath(const std::string& fullName);
    // Never none: a missing or unreadable file gives an empty record.
    static std::shared_ptr<ResourcesPackages> LoadResourcesPackages(const std::string& gameName);
    static std::shared_ptr<ResourcesPackages> LoadResourcesPackagesByPath(const std::string& fullName);

    static engine::Routine StartCopyFile(std::string str, std::string dest);
    static engine::Routine StartCopyInitialFile(std::string localName, std::string gameName);

    // Instantiates a built-in template and fills every text whose object's name begins with "@" from the
    // text table.
    static engine::SceneObject* InstantiateDump(const std::string& path, engine::SceneObject* parent);

    static std::string ToLower(std::string text);
    // The settings' switches, with the record's defaults while no settings record is found.
    static bool IsNeedHotFix();
};
