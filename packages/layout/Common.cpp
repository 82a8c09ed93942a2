/*
 * Turns package and file names into paths in the shipped, live and cache trees, and loads or
 * copies what lies there. The root paths and the download-address hook sit in one shared state
 * object reached through State(). The hot-fix switch decides in GetFileFullName whether the live
 * or the shipped tree is read, and the loaders that take a package name go through it before
 * handing over to their ByPath counterparts.
 */
#include "packages/layout/Common.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/bridge/BridgeState.h"
#include "core/bridge/ZNUtils.h"
#include "core/config/I18N.h"
#include "core/config/SettingReader.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "packages/layout/FileHelper.h"
#include "packages/layout/Platform.h"
#include "packages/records/ResourcesManifest.h"
#include "packages/records/ResourcesPackages.h"

namespace {

// The order of the members matters: cachePath is built from path and downloadCacheFilePath from
// cachePath, and members are initialized in the order they are declared.
struct CommonState {
    std::string path = Platform::PERSISTENT_DATA_PATH() + "/AssetBundle";
    std::string initialPath = Platform::SHIPPED_DATA_PATH() + "/AssetBundle";
    std::string cachePath = path + "/Cache";
    std::string downloadCacheFilePath = cachePath + "/DownloadCache.cfg";
    Common::BundleDownloadUrlFunc bundleDownloadUrl;
};

CommonState& State() { return BridgeState<CommonState>::Get(); }

} // namespace

const std::string& Common::PATH() { return State().path; }
const std::string& Common::INITIAL_PATH() { return State().initialPath; }
const std::string& Common::CACHE_PATH() { return State().cachePath; }
const std::string& Common::DOWNLOADCACHE_FILE_PATH() { return State().downloadCacheFilePath; }

// Returns a reference to the stored function, so a caller installs the hook by assigning to the
// result.
Common::BundleDownloadUrlFunc& Common::GetBundleDownloadURLBySubGameFunc() { return State().bundleDownloadUrl; }

std::string Common::ToLower(std::string text) {
    // The unsigned char parameter is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char. The conversion goes byte by byte.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool Common::IsNeedHotFix() {
    SettingAsset* settings = SettingReader::Asset();
    // Without a settings record, a default-constructed one supplies the answer.
    return settings ? settings->IsNeedHotFix : SettingAsset().IsNeedHotFix;
}

std::string Common::GetFileFullName(const std::string& file, const std::string& gamename) {
    // Only the package name is lower-cased: file "Icons_ab" of "MainApp" becomes
    // "mainapp/Icons_ab" under the chosen root.
    return (IsNeedHotFix() ? PATH() : INITIAL_PATH()) + "/" + ToLower(gamename) + "/" + file;
}

std::string Common::GetInitialFileFullName(const std::string& file, const std::string& gamename) {
    return INITIAL_PATH() + "/" + ToLower(gamename) + "/" + file;
}

std::string Common::GetCacheFileFullName(const std::string& file, const std::string& gamename) {
    return CACHE_PATH() + "/" + ToLower(gamename) + "/" + file;
}

std::string Common::CalcBundleDownloadURL(const std::string& url) {
    // "host" and "host/" both give "host/AssetBundle/"; an empty address gives "/AssetBundle/".
    return url + (!url.empty() && url.back() == '/' ? "" : "/") + "AssetBundle/";
}

std::string Common::CalcTransformHierarchyPath(const engine::Transform* trans) {
    if (!trans) return {};
    std::string path;
    // Climbs from the object to its root, putting each parent's name in front: "C", then "B/C",
    // then "A/B/C".
    for (const engine::Transform* t = trans; t; t = t->parent())
        path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
    return path;
}

std::shared_ptr<engine::AssetBundleManifest> Common::LoadMainManifest(const std::string& gameName) {
    return LoadMainManifestByPath(GetFileFullName(MAIN_MANIFEST_FILE_NAME, gameName));
}

std::shared_ptr<engine::AssetBundleManifest> Common::LoadMainManifestByPath(const std::string& fullName) {
    std::string path = fullName;
    // Works on a copy in which backslashes become slashes, so paths written in either style are
    // accepted.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        engine::Log::Error("No file exist: " + path);
        return nullptr;
    }
    std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) return nullptr;
    // The manifest has to be taken out before the bundle is unloaded; callers get the manifest
    // alone and never see the bundle.
    auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::ASSET_NAME);
    bundle->Unload(false);
    return manifest;
}

std::shared_ptr<ResourcesManifest> Common::LoadResourcesManifest(const std::string& gameName) {
    return LoadResourcesManifestByPath(GetFileFullName(RESOURCES_MANIFEST_FILE_NAME, gameName));
}

std::shared_ptr<ResourcesManifest> Common::LoadResourcesManifestByPath(const std::string& fullName) {
    return ResourcesManifest::Load(fullName);
}

std::shared_ptr<ResourcesPackages> Common::LoadResourcesPackages(const std::string& gameName) {
    return LoadResourcesPackagesByPath(GetFileFullName(RESOURCES_PACKAGE_FILE_NAME, gameName));
}

std::shared_ptr<ResourcesPackages> Common::LoadResourcesPackagesByPath(const std::string& fullName) {
    auto packages = std::make_shared<ResourcesPackages>();
    // The outcome of Load is not passed on, so callers cannot tell a missing file from an empty
    // record.
    packages->Load(fullName);
    return packages;
}

// The strings are taken by value because the routine can outlive the caller's arguments while it
// is suspended.
engine::Routine Common::StartCopyFile(std::string str, std::string dest) {
    co_await FileHelper::CopyShippedFileToFile(std::move(str), std::move(dest));
}

engine::Routine Common::StartCopyInitialFile(std::string localName, std::string gameName) {
    std::string package = ToLower(gameName);
    // The destination follows the hot-fix switch and is in the live tree only while that is on.
    // Lower-casing the package name again inside the path builders changes nothing.
    co_await FileHelper::CopyShippedFileToFile(GetInitialFileFullName(localName, package), GetFileFullName(localName, package));
}

engine::SceneObject* Common::InstantiateDump(const std::string& path, engine::SceneObject* parent) {
    engine::SceneObject* created = parent ? ZNUtils::InstantiateTemplate(path, parent) : ZNUtils::InstantiateTemplate(path);
    if (!created) return nullptr;
    for (engine::Text* text : created->GetComponentsInChildren<engine::Text>(true)) {
        // The object's name, "@" included, is the key for the text table; texts under other names
        // keep what the template gave them.
        const std::string& name = text->gameObject()->name;
        if (!name.empty() && name[0] == '@') text->SetText(I18N::Get(name));
    }
    return created;
}
