/*
 * Builds bundle paths under the live package root and tests whether a bundle's file is there.
 */
#include "packages/hotfix/GameResourceManager.h"

#include <filesystem>
#include <system_error>

#include "engine/runtime/Application.h"

std::string GameResourceManager::RES_ROOT() { return engine::Application::persistentDataPath() + "/AssetBundle/"; }

// An empty appName leaves two slashes in a row, as in "AssetBundle//ui", which the file system
// reads as one.
std::string GameResourceManager::GetBundlePath(const std::string& bundleName, const std::string& appName) {
    return RES_ROOT() + appName + "/" + bundleName;
}

bool GameResourceManager::CheckBundleIsReady(const std::string& bundleName) {
    std::error_code ec;
    // With the error code overload, a failed query counts as not ready instead of throwing.
    return std::filesystem::is_regular_file(GetBundlePath(bundleName, ""), ec);
}

bool GameResourceManager::LoadScene(const std::string&) { return false; }

bool GameResourceManager::CheckIsSceneReady(const std::string&) { return false; }

std::vector<std::vector<std::string>>* GameResourceManager::GetSceneBundles(const std::string&) { return nullptr; }
