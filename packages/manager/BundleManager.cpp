/*
 * Starts and restarts the main app's package. Awake makes the first launch and Relaunch later
 * ones; both go through Launch, which resets the shared fields, stops the running routines, wipes
 * installed files when that is due and then starts Preprocess. A PlayerPrefs key records that the
 * wipe is done.
 */
#include "packages/manager/BundleManager.h"

#include <filesystem>

#include "core/config/SettingReader.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "packages/catalogue/LocalGameStateInfo.h"
#include "packages/layout/Common.h"
#include "packages/layout/PathName.h"
#include "packages/manager/BundleGameManagerBaseBind.h"

namespace fs = std::filesystem;

bool BundleManager::Relaunch() {
    BundleManager* self = Instance();
    if (!self || !WaitForLaunch()) return false;
    self->Launch();
    return true;
}

void BundleManager::Awake() {
    BundleGameManagerBase<BundleManager>::Awake();
    // A second component must not launch: it would reset the fields the registered instance is
    // using.
    if (Instance() == this) Launch();
}

void BundleManager::Launch() {
    PackageManagerState& s = Fields();
    s.GamePackName = Common::MAINAPP;
    // A cache from an earlier launch is kept, with the bundles loaded in it.
    if (!s.bundleDic) s.bundleDic.emplace();
    s.IsReady = false;
    s.ErrorCode = emErrorCode::None;
    // Comes before the wipe, so that no routine of the previous launch works on files being
    // deleted or on the fields just reset.
    StopAllRoutines();
    ClearErrorCache();
    StartRoutine(Preprocess());
}

bool BundleManager::ClearErrorCache() {
    SettingAsset* settings = SettingReader::Asset();
    const std::string key = PackageLaunch::IsCacheClearedKey();
    if (!settings || !settings->IsClearCache || engine::PlayerPrefs::GetInt(key, 0) != 0) return true;
    std::error_code ec;
    bool exists = fs::exists(Common::PATH(), ec);
    engine::Log::Info(std::string("Delete cached bundle: ") + (exists ? "True" : "False"));
    if (exists) {
        fs::remove_all(Common::PATH(), ec);
        if (ec) {
            engine::Log::Error("Delete cached bundle failed: " + ec.message());
            return false;
        }
    }
    const std::string pictures = engine::Application::temporaryCachePath();
    for (const std::string& name : LocalGameStateInfo::Instance().GetGameList()) {
        // The name becomes a folder that is deleted with all its content, so one that is not a
        // plain component is skipped and the others still go.
        if (!PathName::IsSafeComponent(name)) {
            engine::Log::Error("Refused to delete the pictures of game \"" + name + "\"");
            continue;
        }
        fs::path folder = fs::path(pictures) / name;
        if (!fs::exists(folder, ec)) continue;
        fs::remove_all(folder, ec);
        if (ec) {
            engine::Log::Error("Delete cached pictures failed: " + ec.message());
            return false;
        }
    }
    engine::PlayerPrefs::SetInt(key, 1);
    return true;
}

void BundleManager::Bind(engine::lua::ClassBuilder<BundleManager>& c) {
    c.Static("Relaunch", &BundleManager::Relaunch);
    BindBundleGameManagerBase(c);
}
