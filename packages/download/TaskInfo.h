#pragma once
// One queued request of the download queue: the addresses, the package, update or size check, and the
// package's downloader as it was when the request came.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "packages/download/GameDownloaderManager.h"

struct GameDownloaderManager::TaskInfo {
    std::vector<std::string> url_group;
    std::string gamePackName;
    bool isCheckDownloadSize = false;
    engine::Ref<GameDownloader> downloader;

    // Starts the request on its downloader, unless the downloader is done already (cancelled or aborted after
    // the request was queued), which drops it. The downloader itself refuses while its run is in progress.
    void Start() const;
};
