/*
 * Builds each per-game picture folder through one helper, which lets a name into the path only
 * after IsSafeName.
 */
#include "packages/catalogue/GamePath.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"

namespace {

std::string Folder(const std::string& gameName, const char* leaf) {
    if (!GamePath::IsSafeName(gameName)) {
        engine::Log::Error("Refused game name for a picture folder: " + gameName);
        return {};
    }
    // For "chess" and "/icon/" this ends in "/chess/icon/"; the closing slash lets callers append
    // a file name directly.
    return engine::Application::temporaryCachePath() + "/" + gameName + leaf;
}

} // namespace

bool GamePath::IsSafeName(const std::string& name) {
    // The test is a plain text search, so a name such as "a..b" is refused too.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string GamePath::GetIconFolder(const std::string& gameName) { return Folder(gameName, "/icon/"); }
std::string GamePath::GetBannerFolder(const std::string& gameName) { return Folder(gameName, "/banner/"); }
std::string GamePath::GetAdPicFolder(const std::string& gameName) { return Folder(gameName, "/imgs/"); }
