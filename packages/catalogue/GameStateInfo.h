#pragma once
// What the shell keeps locally about one sub-game: install state (set by the scripts), versions and the
// pictures it has fetched, with the routines that fetch its icon and ad pictures from the catalogue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "packages/catalogue/AdPicInfo.h"
#include "packages/catalogue/GameState.h"
#include "packages/catalogue/IconInfo.h"

class GameStateInfo : public std::enable_shared_from_this<GameStateInfo> {
public:
    GameStateInfo() = default;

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

    // The cached icon; none when its file is missing.
    std::shared_ptr<engine::Texture2D> GetIcon() const;
    // Fetch the icon and the ad pictures the catalogue names for this game into its cache folders, then save
    // the local state. A second run on the same game waits until the first has ended.
    engine::Routine DownloadIcon();
    engine::Routine DownloadAdPic();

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

    static void Bind(engine::lua::ClassBuilder<GameStateInfo>& c);

private:
    // This record kept alive by its routine when it is shared; otherwise the caller keeps it alive.
    std::shared_ptr<GameStateInfo> Keep();
    static engine::Routine DownloadIconRoutine(std::shared_ptr<GameStateInfo> self);
    static engine::Routine DownloadAdPicRoutine(std::shared_ptr<GameStateInfo> self);
};
