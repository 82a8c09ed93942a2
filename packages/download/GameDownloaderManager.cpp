/*
 * Queues package requests and starts them from a polling routine, each on the downloader kept for
 * its package. AddTask wakes the loop if it is idle, takes the downloader and appends a task;
 * CheckLoop later pops tasks in order of arrival while worker slots are free. The calls and the
 * loop share the downloader list, the queue and isRunning without a lock, so they must run on one
 * thread. What a downloader raises comes out again through this component's own events.
 */
#include "packages/download/GameDownloaderManager.h"

#include <algorithm>

#include "core/config/G.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/scene/SceneObject.h"
#include "packages/download/TaskInfo.h"
#include "packages/layout/Common.h"

// Defined here because the header only declares TaskInfo, and the list needs the complete type to
// destroy its elements.
GameDownloaderManager::GameDownloaderManager() = default;
GameDownloaderManager::~GameDownloaderManager() = default;

void GameDownloaderManager::StartDownload(std::vector<std::string> urlGroup, const std::string& gamePackName) {
    AddTask(std::move(urlGroup), gamePackName, false);
}
void GameDownloaderManager::StartDownload(const std::string& url, const std::string& gamePackName) {
    AddTask({url}, gamePackName, false);
}
void GameDownloaderManager::StartCheckDownloadSize(std::vector<std::string> urlGroup, const std::string& gamePackName) {
    AddTask(std::move(urlGroup), gamePackName, true);
}
void GameDownloaderManager::StartCheckDownloadSize(const std::string& url, const std::string& gamePackName) {
    AddTask({url}, gamePackName, true);
}

// An unknown package gets a new downloader, which is then cancelled; CreateDownloader has already
// attached the forwarding, so listeners here are told.
void GameDownloaderManager::CancelDownload(const std::string& gamePackName) {
    CreateDownloader(gamePackName)->CancelDownload();
}
void GameDownloaderManager::AbortDownload(const std::string& gamePackName) {
    CreateDownloader(gamePackName)->AbortDownload();
}
void GameDownloaderManager::Reset(const std::string& gamePackName) { CreateDownloader(gamePackName)->Reset(); }

// A pure lookup: unlike CreateDownloader it neither makes a downloader nor stops its run, so use
// this one to poll progress. An entry whose downloader was destroyed gives null too.
GameDownloader* GameDownloaderManager::GetDownloader(const std::string& gamePackName) const {
    const std::string key = Common::ToLower(gamePackName);
    for (const auto& [name, downloader] : _downloaders)
        if (name == key) return downloader.Get();
    return nullptr;
}

int GameDownloaderManager::DownloadingCount() const {
    return static_cast<int>(std::count_if(_downloaders.begin(), _downloaders.end(), [](const auto& entry) {
        GameDownloader* d = entry.second.Get();
        return d && d->IsDownload();
    }));
}

void GameDownloaderManager::AddTask(std::vector<std::string> urlGroup, const std::string& gamePackName,
                                    bool isCheckDownloadSize) {
    // If the loop's first pass runs inside this call, it finds the queue still empty; the
    // firstPass flag keeps it from ending before the task is added.
    if (!isRunning) StartChecking();
    GameDownloader* downloader = CreateDownloader(gamePackName);
    _taksQueue.push_back(TaskInfo{std::move(urlGroup), gamePackName, isCheckDownloadSize, downloader});
}

// Hands back a downloader with no earlier run in progress: an existing one is cancelled and reset,
// so a second request for a package stops the first. The reset also clears the done flag, which
// keeps RemoveOneFinished from destroying a downloader that waits in the queue.
GameDownloader* GameDownloaderManager::CreateDownloader(const std::string& gamePackName) {
    const std::string key = Common::ToLower(gamePackName);
    auto found = std::find_if(_downloaders.begin(), _downloaders.end(), [&](const auto& e) { return e.first == key; });
    if (found != _downloaders.end()) {
        if (GameDownloader* existing = found->second.Get()) {
            existing->CancelDownload();
            existing->Reset();
            return existing;
        }
        _downloaders.erase(found); // destroyed from outside: made anew
    }
    engine::SceneObject* object = engine::SceneObject::Create(gamePackName);
    object->SetParent(gameObject());
    GameDownloader* downloader = object->AddComponent<GameDownloader>();
    // The handlers may outlive this component, so they hold a Ref and do nothing once it is gone.
    engine::Ref<GameDownloaderManager> self(this);
    downloader->OnUpdate.Add([self](GameDownloader* d) {
        if (GameDownloaderManager* m = self.Get()) m->OnUpdate.Invoke(d);
    });
    downloader->OnDone.Add([self](GameDownloader* d) {
        if (GameDownloaderManager* m = self.Get()) m->OnDone.Invoke(d);
    });
    downloader->OnError.Add([self](GameDownloader* d, emErrorCode code, const std::string& message) {
        if (GameDownloaderManager* m = self.Get()) m->OnError.Invoke(d, code, message);
    });
    _downloaders.emplace_back(key, downloader);
    return downloader;
}

void GameDownloaderManager::StartChecking() {
    // Set before the routine starts, so that a further request does not start a second loop.
    isRunning = true;
    StartRoutine(CheckLoop());
}

void GameDownloaderManager::RemoveOneFinished() {
    // Destroyed entries go first, because the search below dereferences every one that is left.
    std::erase_if(_downloaders, [](const auto& e) { return e.second.IsNull(); });
    auto done = std::find_if(_downloaders.begin(), _downloaders.end(), [](const auto& e) { return e.second->IsDone(); });
    if (done == _downloaders.end()) return;
    GameDownloader* finished = done->second.Get();
    // Taken off the list before the object is destroyed, so no lookup can return it in between.
    _downloaders.erase(done);
    engine::Object::Destroy(finished->gameObject());
}

engine::Routine GameDownloaderManager::CheckLoop() {
    bool firstPass = true;
    int previousCount = 0;
    for (;;) {
        if (!firstPass) {
            RemoveOneFinished();
            if (previousCount == 0 && _taksQueue.empty()) {
                co_await engine::NextFrame{};
                // A request made in this last frame found the loop still running and did not restart it: it is
                // served by this loop instead of waiting for the next request.
                if (_taksQueue.empty()) break;
            }
        }
        firstPass = false;
        const int count = DownloadingCount();
        if (count <= MAX_WORKER - 1 && !_taksQueue.empty()) {
            // The count is of downloaders with IsDownload set, yet every task started here uses up
            // one start, size checks included. With 3 counted, 5 - 3 = 2 tasks leave the queue;
            // with 5 counted, none do.
            for (int starts = MAX_WORKER - count; starts > 0 && !_taksQueue.empty(); --starts) {
                TaskInfo task = std::move(_taksQueue.front());
                // The task leaves the queue before it starts, so a request made by a listener
                // during Start finds the queue consistent.
                _taksQueue.pop_front();
                task.Start();
            }
        }
        previousCount = count;
        co_await G::OneSecond;
    }
    // Nothing suspends between the last look at the queue and this line, so a later request sees
    // the flag down and starts a new loop.
    isRunning = false;
}

void GameDownloaderManager::OnDestroy() {
    ComponentSingleton<GameDownloaderManager>::OnDestroy();
    // A copy: a downloader's events may reach scripts that call back into the queue.
    auto downloaders = _downloaders;
    // Each Ref is checked again, since a listener to an earlier cancel may have destroyed this
    // downloader. The cancel goes straight to the downloader because CancelDownload by name could
    // create new ones.
    for (const auto& [name, downloader] : downloaders)
        if (GameDownloader* d = downloader.Get()) d->CancelDownload();
}

void GameDownloaderManager::Bind(engine::lua::ClassBuilder<GameDownloaderManager>& c) {
    c.Base<engine::Component>();
    c.StaticProperty("Instance", [] { return GameDownloaderManager::Instance(); });
    c.Constant("MAX_WORKER", MAX_WORKER);
    using Self = GameDownloaderManager;
    // Both overloads share one script name; the Overload wrapper picks which member function is
    // meant, as the bare address would be ambiguous.
    c.Method("StartDownload", engine::lua::Overload<void(std::vector<std::string>, const std::string&)>(&Self::StartDownload));
    c.Method("StartDownload", engine::lua::Overload<void(const std::string&, const std::string&)>(&Self::StartDownload));
    c.Method("StartCheckDownloadSize",
             engine::lua::Overload<void(std::vector<std::string>, const std::string&)>(&Self::StartCheckDownloadSize));
    c.Method("StartCheckDownloadSize",
             engine::lua::Overload<void(const std::string&, const std::string&)>(&Self::StartCheckDownloadSize));
    c.Method("CancelDownload", &Self::CancelDownload);
    c.Method("AbortDownload", &Self::AbortDownload);
    c.Method("Reset", &Self::Reset);
    c.Method("GetDownloader", &Self::GetDownloader);
    c.Method("DownloadingCount", &Self::DownloadingCount);
    c.Event("OnUpdate", &Self::OnUpdate);
    c.Event("OnDone", &Self::OnDone);
    c.Event("OnError", &Self::OnError);
}
