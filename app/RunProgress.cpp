/*
 * Reports package launches by polling and downloads by listening. Poll compares each manager's
 * state with what the previous call remembered, and looks for the download queue until it exists,
 * then subscribes to it once. From then on the queue's callbacks print the downloads, sharing
 * m_percent to drop repeated values.
 */
#include "app/RunProgress.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "packages/manager/emErrorCode.h"
#include "packages/download/GameDownloader.h"
#include "packages/download/GameDownloaderManager.h"
#include "packages/manager/BundleManager.h"
#include "packages/manager/SubGameBundleManager.h"

RunProgress::~RunProgress() { *m_alive = false; }

template <class Manager>
void RunProgress::PollLaunch(const char* what, Launch& seen) {
    const bool done = Manager::IsReady() || Manager::IsFailed();
    const std::string package = Manager::GamePackName();
    // Prints on the change to done, or when a different package is already done, which catches one
    // that started and ended between two polls.
    if (done && (!seen.done || seen.package != package)) {
        if (Manager::IsReady())
            m_out << "runner: install " << what << " '" << package << "' ready at version " << Manager::Version() << "\n";
        else
            m_out << "runner: install " << what << " '" << package << "' failed: " << emErrorCodeName(Manager::ErrorCode()) << "\n";
        m_out.flush();
    }
    // Stored in unfinished states too, so a relaunch of the same package that is seen running gets
    // its end printed again.
    seen.done = done;
    seen.package = package;
}

void RunProgress::Poll() {
    PollLaunch<BundleManager>("main app", m_mainApp);
    PollLaunch<SubGameBundleManager>("sub-game", m_subGame);
    if (m_subscribed) return;
    // The queue is a singleton object under "Boot", made when the scripts first use it.
    engine::SceneObject* holder = engine::SceneObject::Find("GameDownloaderManager");
    GameDownloaderManager* queue = holder ? holder->GetComponent<GameDownloaderManager>() : nullptr;
    // Leaves m_subscribed false, so the next Poll looks again.
    if (!queue) return;
    m_subscribed = true;
    // This object is the only owner of m_alive, so once it is destroyed lock() answers null and
    // the queue's callbacks no longer touch it.
    std::weak_ptr<bool> alive = m_alive;
    queue->OnUpdate.Add([this, alive](GameDownloader* d) {
        if (alive.lock()) OnUpdate(d);
    });
    queue->OnDone.Add([this, alive](GameDownloader* d) {
        if (alive.lock()) OnDone(d);
    });
}

void RunProgress::OnUpdate(GameDownloader* downloader) {
    if (!downloader || downloader->IsDone()) return;
    const int percent = static_cast<int>(std::floor(downloader->CurrentProgress() * 100));
    // The -1 marks a new entry, whose first percent is printed; after that 0.425 and 0.4275 both
    // floor to 42 and give one line.
    auto [it, fresh] = m_percent.try_emplace(downloader->GamePackName(), -1);
    if (!fresh && it->second == percent) return;
    it->second = percent;
    m_out << "runner: download '" << downloader->GamePackName() << "' " << percent << "%\n";
    m_out.flush();
}

void RunProgress::OnDone(GameDownloader* downloader) {
    if (!downloader) return;
    // Forgetting the package lets a later download of it print from its first percent again.
    m_percent.erase(downloader->GamePackName());
    if (downloader->IsFailed())
        m_out << "runner: download '" << downloader->GamePackName() << "' failed: " << emErrorCodeName(downloader->ErrorCode()) << "\n";
    else
        m_out << "runner: download '" << downloader->GamePackName() << "' done\n";
    m_out.flush();
}
