/*
 * Turns a queued request into one call on its downloader; a null downloader drops the request
 * silently.
 */
#include "packages/download/TaskInfo.h"

void GameDownloaderManager::TaskInfo::Start() const {
    GameDownloader* target = downloader.Get();
    if (!target || target->IsDone()) return;
    if (isCheckDownloadSize)
        target->StartCheckDownloadSize(url_group, gamePackName);
    else
        target->StartDownload(url_group, gamePackName);
}
