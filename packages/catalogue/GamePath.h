#pragma once
// The per-game picture cache folders under the app's temporary cache folder. A game name that holds a
// path separator or ".." would leave that folder and answers the empty text.
#include <string>

#include "engine/lua/BindFwd.h"

class GamePath {
public:
    static std::string GetIconFolder(const std::string& gameName);
    static std::string GetBannerFolder(const std::string& gameName);
    static std::string GetAdPicFolder(const std::string& gameName);
    // True when name stays one path segment: no "/" or "\\" and no "..".
    static bool IsSafeName(const std::string& name);

    static void Bind(engine::lua::ClassBuilder<GamePath>& c);
};
