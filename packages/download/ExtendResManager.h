#pragma once
// Extra resource files fetched by id: the scripts fill the records, DownloadOne fetches one of them into
// its local path. A record's local path is relative to the persistent folder (or an absolute path inside
// it); a path that leaves that folder is refused, so catalogue data cannot write elsewhere on the device.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/services/ComponentSingleton.h"
#include "engine/lua/BindFwd.h"
#include "engine/routine/Routine.h"
#include "packages/download/ExtendResInfo.h"

class ExtendResManager : public ComponentSingleton<ExtendResManager> {
public:
    // (bytes read, speed in KB/s, progress), as the download reports them, but delivered on the main thread
    // in the frames that follow, so that a script function may be the callback.
    using ProgressCallback = std::function<void(std::int64_t bytesRead, float speed, float progress)>;

    std::map<std::string, std::shared_ptr<ExtendResInfo>> ExtendResInfoDic;

    // The routine fetching the record of the id; it ends at once when there is no such record or its local
    // path is refused.
    engine::Routine DownloadOne(std::string id, ProgressCallback progress);
    // Compares the records' local paths and changes nothing.
    void MergeInfo(const std::map<std::string, std::shared_ptr<ExtendResInfo>>& local,
                   const std::map<std::string, std::shared_ptr<ExtendResInfo>>& catalogue);

    struct Target {
        std::string folder;
        std::string fileName;
    };
    // The folder and file name a local path names inside the persistent folder; none when it names no file
    // or leaves the folder.
    static std::optional<Target> ResolveLocalPath(const std::string& localPath, const std::string& persistentRoot);

    static void Bind(engine::lua::ClassBuilder<ExtendResManager>& c);
};
