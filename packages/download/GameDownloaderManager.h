#pragma once
// The scripts' entry for installing, updating or measuring sub-game packages: one GameDownloader per package
// (keyed by the lower-cased name, so names that differ only in letter case share one downloader), a queue of
// requests started once a second while fewer than MAX_WORKER updates run, the downloaders' events forwarded
// to its own, and finished downloaders removed one per pass.
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "core/services/ComponentSingleton.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Ref.h"
#include "packages/download/GameDownloader.h"

class GameDownloaderManager : public ComponentSingleton<GameDownloaderManager> {
public:
    static constexpr int MAX_WORKER = 5;
    struct TaskInfo; // packages/download/TaskInfo.h

    engine::Event<GameDownloader*> OnUpdate;
    engine::Event<GameDownloader*> OnDone;
    engine::Event<GameDownloader*, emErrorCode, const std::string&> OnError;

    GameDownloaderManager();
    ~GameDownloaderManager() override;

    // Queue an update, or a size check, of the package.
    void StartDownload(std::vector<std::string> urlGroup, const std::string& gamePackName);
    void StartDownload(const std::string& url, const std::string& gamePackName);
    void StartCheckDownloadSize(std::vector<std::string> urlGroup, const std::string& gamePackName);
    void StartCheckDownloadSize(const std::string& url, const std::string& gamePackName);
    // Each takes the package's downloader (creating it when there is none) and stops or clears its run.
    void CancelDownload(const std::string& gamePackName);
    void AbortDownload(const std::string& gamePackName);
    void Reset(const std::string& gamePackName);

    // The package's downloader, or none.
    GameDownloader* GetDownloader(const std::string& gamePackName) const;
    // Downloaders whose IsDownload is true (a finished update counts until it is removed).
    int DownloadingCount() const;
    bool IsRunning() const { return isRunning; }
    std::size_t QueuedCount() const { return _taksQueue.size(); }

    static void Bind(engine::lua::ClassBuilder<GameDownloaderManager>& c);

protected:
    void OnDestroy() override;

private:
    void AddTask(std::vector<std::string> urlGroup, const std::string& gamePackName, bool isCheckDownloadSize);
    GameDownloader* CreateDownloader(const std::string& gamePackName);
    void StartChecking();
    engine::Routine CheckLoop();
    void RemoveOneFinished();

    // In the order the packages were first requested.
    std::vector<std::pair<std::string, engine::Ref<GameDownloader>>> _downloaders;
    std::list<TaskInfo> _taksQueue;
    bool isRunning = false;
};
