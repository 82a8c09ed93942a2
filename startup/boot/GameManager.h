#pragma once
// Starts a sub-game: points the load front-ends at the game's folder, relaunches the sub-game package
// manager on its package, waits for it, rebuilds the sub-game Lua host on the new folder and then tells
// onStartGameCallback. When it awakes it installs the hook that turns a download base address into a
// sub-game package's bundle address; it also answers the scripts' catalogue and local-state lookups.
#include <functional>
#include <memory>
#include <string>

#include "core/services/ComponentSingleton.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "startup/boot/StartGameHandlers.h"

class AppResInfo;
class GameStateInfo;
class LocalGameStateInfo;
class SummaryModel;

class GameManager : public ComponentSingleton<GameManager> {
public:
    using OnStartGameCallback = StartGameHandlers::Handler;

    // The local install state; set by the scripts, read by GetGameStateInfo.
    std::shared_ptr<LocalGameStateInfo> localGameStateInfo;
    // A slot the scripts set and read; nothing here calls it.
    std::function<void(float, float, float)> OnBundleDownloadUpdate;

    // Told once at the end of every start, after the game's scripts started. Handlers may be added from any
    // thread; it is raised on the main thread.
    static StartGameHandlers& onStartGameCallback();
    // The scripts' handlers of the same moment, told after the native ones.
    static engine::Event<>& ScriptStartGameCallback();

    // Starts the start routine on the instance and returns at once.
    static void StartGame(const std::string& gameName);
    // The catalogue of this run, none before one was read.
    static std::shared_ptr<SummaryModel> SummaryInfo();
    // The local record of a game; none when localGameStateInfo is unset or lacks the game.
    std::shared_ptr<GameStateInfo> GetGameStateInfo(const std::string& gameName) const;
    // The catalogue's entry of a game; throws std::out_of_range when the catalogue lacks it (or none is read).
    static AppResInfo GetAppResInfo(const std::string& gameName);
    // url + "game/" + package + "/" + version + "/AssetBundle/", the version from the package's catalogue
    // entry (the game's entry whose name differs only in letter case counts), else the main app's; "" when no catalogue is read (the update then reports an invalid address).
    static std::string CalcBundleDownloadURLBySubGame(const std::string& url, const std::string& packageName);

    static void RegisterType();
    static void Bind(engine::lua::ClassBuilder<GameManager>& c);

protected:
    void Awake() override;

private:
    engine::Routine StartGameRoutine(std::string gameName);
};
