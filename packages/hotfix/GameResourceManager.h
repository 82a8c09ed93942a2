#pragma once
// Paths of the live package root; its scene members are placeholders that answer nothing.
#include <string>
#include <vector>

class GameResourceManager {
public:
    static std::string RES_ROOT(); // persistent folder + "/AssetBundle/"

    static std::string GetBundlePath(const std::string& bundleName, const std::string& appName);
    // Whether the bundle's file exists directly under the root (an empty app name).
    static bool CheckBundleIsReady(const std::string& bundleName);
    static bool LoadScene(const std::string& sceneName);
    static bool CheckIsSceneReady(const std::string& sceneName);
    static std::vector<std::vector<std::string>>* GetSceneBundles(const std::string& sceneName);
};
