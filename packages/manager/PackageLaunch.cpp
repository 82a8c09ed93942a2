/*
 * Brings a package's files into place at launch and loads its records into the shared state.
 * Preprocess compares the installed manifest with the shipped one, runs CopyAllInitialFiles when
 * an install is due, and ends in PreprocessFinished, which fills the state or records an error
 * code. A flag in PlayerPrefs spans launches: it is 0 while a copy is under way and 1 once it has
 * ended, so an interrupted install can be noticed and repeated.
 */
#include "packages/manager/PackageLaunch.h"

#include <filesystem>
#include <set>

#include "core/bridge/ZNUtils.h"
#include "core/config/SettingReader.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/runtime/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/layout/Common.h"
#include "packages/layout/FileHelper.h"
#include "packages/manager/BundleLoads.h"
#include "packages/records/ResourcesManifest.h"
#include "packages/records/ResourcesPackages.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::PlayerPrefs;

namespace {

// The shipped manifest is read where it was shipped: an address through a private copy next to the staging
// folder, never through the staging path, where a failed update keeps its new manifest.
engine::Routine ReadShippedManifest(const std::string& package, std::shared_ptr<ResourcesManifest>& shipped) {
    std::string src = Common::GetInitialFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, package);
    // A plain path is read in place; when no regular file is there, shipped stays null and the
    // caller keeps what is installed.
    if (src.find("://") == std::string::npos) {
        std::error_code ec;
        if (fs::is_regular_file(src, ec)) shipped = Common::LoadResourcesManifestByPath(src);
        co_return;
    }
    std::string copy = Common::GetCacheFileFullName(std::string(Common::RESOURCES_MANIFEST_FILE_NAME) + ".shipped", package);
    co_await Common::StartCopyFile(src, copy);
    shipped = Common::LoadResourcesManifestByPath(copy);
    std::error_code ec;
    // The private copy goes whether or not it could be parsed; the error_code form keeps a failed
    // removal from throwing.
    fs::remove(copy, ec);
}

// A text shorter than the prefix compares unequal, so it yields false without a length check.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

} // namespace

std::string PackageLaunch::IsCacheClearedKey() { return "IsCleared_" + ZNUtils::GetThisAppVerName(); }

engine::Routine PackageLaunch::Preprocess(State state) {
    FileHelper::ConfirmDirectory(Common::PATH());
    const std::string name = state->GamePackName;
    const std::string package = Common::ToLower(name);
    std::string installedPath = Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, package);
    std::shared_ptr<ResourcesManifest> current;
    bool install = false;
    std::error_code ec;
    // With no installed manifest there is nothing to compare, so the shipped one isn't read and
    // current stays null.
    if (!fs::exists(installedPath, ec)) {
        install = true;
    } else {
        std::shared_ptr<ResourcesManifest> shipped;
        co_await ReadShippedManifest(package, shipped);
        if (shipped && shipped->RawData) {
            current = Common::LoadResourcesManifestByPath(installedPath);
            SettingAsset* settings = SettingReader::Asset();
            const std::string key = state->IsCopiedAllInitialFilesKey();
            // The cases run from the strongest reason down, and the first match decides. Installed
            // 4 against shipped 5 installs; 5 against 5 installs only if the flag is 0, where a
            // flag never written counts as 1; 6 against 5 falls through to the app version check.
            if (!current || !current->RawData) {
                Log::Info(name + "  COPY TRUE: ResourcesManifest Null");
                install = true;
            } else if (current->RawData->Version < shipped->RawData->Version) {
                Log::Info(name + "  COPY TRUE: Current Version smaller than Resource Version :" +
                          std::to_string(current->RawData->Version) + "  <  " + std::to_string(shipped->RawData->Version));
                install = true;
            } else if (current->RawData->Version == shipped->RawData->Version && PlayerPrefs::GetInt(key, 1) == 0) {
                Log::Info(name + "  COPY TRUE: Current Version == Resource Version :" +
                          std::to_string(current->RawData->Version) + "  ==  " + std::to_string(shipped->RawData->Version) +
                          "     " + key + ":0");
                // Applies even when the installed manifest is newer than the shipped one. The
                // copied version is stored only at the end of a full bundle copy, so this case
                // holds on later launches until one completes.
                install = true;
            } else if (settings && settings->isSingleGameApp &&
                       ZNUtils::GetThisAppVerName() != PlayerPrefs::GetString(state->CopiedVersionKey(), "")) {
                Log::Info(name + "  do_initial_copy ===> Sub true");
                install = true;
                settings->IsNeedHotFix = true;
            }
        }
    }
    if (install) {
        co_await CopyAllInitialFiles(state, current);
        current.reset(); // the launch serves what the install left, so its records match the files
    }
    // Runs after an install that returned early too; such an install reports nothing itself, and
    // shows here only if a manifest can't be loaded.
    if (!PreprocessFinished(*state, current)) Log::Error(name + "  bundle manager Launch Fail!");
}

engine::Routine PackageLaunch::CopyAllInitialFiles(State state, std::shared_ptr<ResourcesManifest> current) {
    const std::string name = state->GamePackName;
    const std::string key = state->IsCopiedAllInitialFilesKey();
    Log::Info(name + "  Start => CopyAllInitialFiles");
    // Cleared before the first file is touched, so a launch stopped anywhere below leaves 0 behind
    // and the equal-version case in Preprocess installs again.
    PlayerPrefs::SetInt(key, 0);
    for (const char* file : Common::MAIN_CONFIG_NAME_ARRAY) co_await Common::StartCopyInitialFile(file, name);
    // The bundles copied are those of the manifest just installed, so the live files match its CRCs.
    if (std::shared_ptr<ResourcesManifest> installed = Common::LoadResourcesManifest(name)) current = installed;
    // Null only if neither the fresh load nor the caller supplied a manifest; the flag stays 0 on
    // this way out.
    if (!current) {
        Log::Warning(name + "  Can't load ResourcesManifest file!");
        co_return;
    }
    SettingAsset* settings = SettingReader::Asset();
    // The main files alone complete the install here, so the flag is set, but the copied version
    // is left as it was.
    if (!Common::IsNeedHotFix()) {
        PlayerPrefs::SetInt(key, 1);
        co_return;
    }
    Log::Info(name + "   => CopyAllInitialFiles : copy bundle");
    const std::string package = Common::ToLower(name);
    // "x" is a dummy file name: only its parent, the package folder, is used. Normalizing gives it
    // the same form as the bundle folders it is compared with.
    const std::string packageFolder = fs::path(Common::GetFileFullName("x", package)).parent_path().lexically_normal().string();
    std::vector<std::string> bundles;
    for (const auto& [bundleKey, entry] : current->RawData->AssetBundles) {
        if (!StartsWith(Common::ToLower(entry.AssetBundleName), package)) continue;
        // Names are checked before any path is built from them, since those paths are emptied
        // below. A refused bundle is skipped and the others go on.
        if (!BundleLoads::IsSafeBundleName(entry.AssetBundleName)) {
            Log::Error(name + "  refused bundle name: " + entry.AssetBundleName);
            continue;
        }
        bundles.push_back(entry.AssetBundleName);
    }
    // Every bundle folder is emptied once, before any bundle is copied, so no file of the previous version
    // stays and no bundle copied now is removed again. The package's own folder is never emptied.
    std::vector<fs::path> emptied;
    for (const auto& bundle : bundles) {
        fs::path folder = fs::path(Common::GetFileFullName(bundle, package)).parent_path().lexically_normal();
        // Only folders strictly below the package folder are emptied.
        bool inside = !StartsWith(folder.string(), packageFolder + "/");
        for (const auto& done : emptied)
            if (!inside && StartsWith(folder.string() + "/", done.string() + "/")) inside = true;
        std::error_code ec;
        if (inside || folder.empty() || !fs::exists(folder, ec)) continue;
        Log::Info(name + "   Delete directory:" + folder.string());
        fs::remove_all(folder, ec);
        emptied.push_back(folder);
    }
    for (const auto& bundle : bundles) {
        Log::Info(name + "    => CopyAllInitialFiles : " + bundle);
        // Creates again the folders the pass above removed, before anything is copied into them.
        FileHelper::ConfirmDirectory(fs::path(Common::GetFileFullName(bundle, package)).parent_path().string());
        // In this mode the shipped bundle isn't copied: its folder is left ready and the loop
        // gives up one frame per bundle.
        if (settings && settings->IsRealtimeHotFix) {
            co_await engine::NextFrame{};
            continue;
        }
        co_await Common::StartCopyInitialFile(bundle, name);
    }
    // Set only after the whole loop, which makes 1 mean that the copy ran to its end.
    PlayerPrefs::SetInt(key, 1);
    PlayerPrefs::SetString(state->CopiedVersionKey(), ZNUtils::GetThisAppVerName());
    Log::Info(name + " => CopyAllInitialFiles End");
}

// Both manifests are required, and the first one missing ends the launch with its own error code
// and IsReady untouched. The packages record is optional: its absence is not an error. A null
// current means the manifest is read from disk.
bool PackageLaunch::PreprocessFinished(PackageManagerState& state, std::shared_ptr<ResourcesManifest> current) {
    const std::string package = Common::ToLower(state.GamePackName);
    state.MainManifest = Common::LoadMainManifest(package);
    if (!state.MainManifest) {
        Error(state, emErrorCode::LoadMainManifestFailed, state.GamePackName + " Can't load MainManifest file!");
        return false;
    }
    state.ResourcesManifest = current ? current : Common::LoadResourcesManifest(package);
    if (!state.ResourcesManifest) {
        Error(state, emErrorCode::LoadResourcesManiFestFailed, state.GamePackName + " Can't load ResourcesInfo file!");
        return false;
    }
    state.ResourcesPackages = Common::LoadResourcesPackages(package);
    state.Version = state.ResourcesManifest->RawData ? state.ResourcesManifest->RawData->Version : 0;
    // An error code already in the state keeps IsReady false although the method returns true;
    // nothing here resets the code.
    state.IsReady = state.ErrorCode == emErrorCode::None;
    Log::Info(state.GamePackName + " SubGameBundleManager launch finish:" + package);
    return true;
}

// Keeps only the latest code, overwriting an earlier one, and logs a warning without throwing.
void PackageLaunch::Error(PackageManagerState& state, emErrorCode ec, const std::string& message) {
    state.ErrorCode = ec;
    std::string line = std::string("[BundleError] - ") + emErrorCodeName(ec);
    if (!message.empty()) line += "\n" + message;
    Log::Warning(line);
}

// The exception object is handed to the callback, not thrown, and the callback runs before the
// message is logged.
void PackageLaunch::Error(const std::string& msg, const ErrorCallback& onError, bool logError) {
    if (onError) onError(std::runtime_error(msg));
    if (logError) Log::Error(msg);
}
