#pragma once
// What the shell keeps locally about one sub-game: install state (set by the scripts), versions and the
// pictures it has fetched.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packages/catalogue/AdPicInfo.h"
#include "packages/catalogue/GameState.h"
#include "packages/catalogue/IconInfo.h"

class GameStateInfo {
public:
    std::string gameName;
    GameState gameState = GameState::NotInstall;
    bool isNewGame = false;
    std::string showName;
    std::int64_t version = 0;
    IconInfo iconInfo;
    std::vector<AdPicInfo> adPic;

    // Not stored.
    std::function<void(const std::string& gameName)> OnGameStateChangeCallback;
    std::function<void(const IconInfo&)> OnIconDownloadCallback;
    std::function<void(const AdPicInfo&, int sortNo)> OnAdPicDownloadCallback;

    GameState GetGameState() const { return gameState; }
    // Stores the state and always raises OnGameStateChangeCallback, also for the state it already has.
    void SetGameState(GameState state);

    template <class V>
    void VisitFields(V& v) {
        v("gameName", gameName);
        v("gameState", gameState);
        v("isNewGame", isNewGame);
        v("showName", showName);
        v("version", version);
        v("iconInfo", iconInfo);
        v("adPic", adPic);
    }
};
