#pragma once
// A scene's configuration record; empty until loaded. Its path is the scene path + "Config.txt".
#include <string>

#include "packages/records/SceneConfigData.h"

class SceneConfig {
public:
    static constexpr const char* EXTENSION_NAME = ".txt";

    SceneConfigData Data;

    bool Load(const std::string& fileName);
    bool LoadFromString(const std::string& str);
    bool Save(const std::string& fileName) const;
    static std::string GetSceneConfigPath(const std::string& scenePath) { return scenePath + "Config" + EXTENSION_NAME; }
};
