/*
 * Fetches one extra resource by its record id and keeps the written file inside the persistent
 * folder. DownloadOne looks the record up, has ResolveLocalPath split and check its path, then
 * starts a web download and yields once a frame until it is done. Progress goes through a locked
 * queue that the download fills and the routine empties, so the caller's callback runs on the
 * routine's thread.
 */
#include "packages/download/ExtendResManager.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Log.h"
#include "packages/download/WebRequestDownload.h"
#include "packages/layout/Platform.h"

namespace {

namespace fs = std::filesystem;

// Compares whole path components, not characters: with root /data/files, the folder /data/files/a
// is inside while /data/files2 is not. The second test accepts a root that ends in a separator,
// whose last component is empty and has no match in the folder.
bool IsInside(const fs::path& folder, const fs::path& root) {
    auto [rootEnd, folderEnd] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}

// Progress reports of a download, handed from its pool threads to the routine on the main thread.
struct ProgressReports {
    std::mutex mutex;
    std::vector<std::tuple<std::int64_t, float, float>> pending;

    // Swaps the queue out under the lock and calls back after releasing it, so a slow callback
    // does not hold up the reporting threads. Without a callback the reports are dropped, which
    // keeps the queue from growing.
    void Deliver(const ExtendResManager::ProgressCallback& progress) {
        std::vector<std::tuple<std::int64_t, float, float>> reports;
        {
            std::lock_guard<std::mutex> lock(mutex);
            reports.swap(pending);
        }
        if (progress)
            for (const auto& [bytes, speed, value] : reports) progress(bytes, speed, value);
    }
};

} // namespace

engine::Routine ExtendResManager::DownloadOne(std::string id, ProgressCallback progress) {
    auto found = ExtendResInfoDic.find(id);
    if (found == ExtendResInfoDic.end() || !found->second) co_return;
    const std::shared_ptr<ExtendResInfo> info = found->second;
    std::optional<Target> target = ResolveLocalPath(info->localPath, Platform::PERSISTENT_DATA_PATH());
    if (!target) {
        engine::Log::Error("ExtendResManager - DownloadOne: localPath outside the persistent folder: " + info->localPath);
        co_return;
    }
    // Shared with the callback below, so the queue lives as long as either the routine or the
    // download holds it.
    auto reports = std::make_shared<ProgressReports>();
    auto download = std::make_unique<WebRequestDownload>(info->url);
    download->Start(target->folder, target->fileName, 0,
                    [reports](WebRequestDownload*, std::int64_t bytes, float speed, float value) {
                        std::lock_guard<std::mutex> lock(reports->mutex);
                        reports->pending.emplace_back(bytes, speed, value);
                    },
                    nullptr, 0);
    while (!download->isDone()) {
        reports->Deliver(progress);
        co_await engine::NextFrame{};
    }
    // Destroying the download waits for a callback still running under its lock, so no report comes later.
    download.reset();
    // Reports queued between the loop's last delivery and the end of the download would otherwise
    // be lost.
    reports->Deliver(progress);
}

// Splits at the last slash: "a/b/c.bin" gives the file "c.bin" in the folder a/b below the root,
// and "c.bin" alone goes straight into the root. "../c.bin" resolves to the root's parent and is
// refused, as is "a/", which names no file.
std::optional<ExtendResManager::Target> ExtendResManager::ResolveLocalPath(const std::string& localPath,
                                                                           const std::string& persistentRoot) {
    if (persistentRoot.empty()) return std::nullopt;
    const std::size_t slash = localPath.rfind('/');
    Target target;
    target.fileName = slash == std::string::npos ? localPath : localPath.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : localPath.substr(0, slash);
    if (target.fileName.empty() || target.fileName == "." || target.fileName == "..") return std::nullopt;
    std::error_code ec;
    // The root is made canonical too; if it were reached through a link, the resolved folder would
    // not match it.
    const fs::path root = fs::weakly_canonical(fs::path(persistentRoot), ec);
    if (ec) return std::nullopt;
    fs::path wanted = fs::path(folder);
    if (!wanted.is_absolute()) wanted = root / wanted;
    // Canonical form: ".." and links already on disk are resolved before the comparison.
    const fs::path resolved = fs::weakly_canonical(wanted, ec);
    if (ec || !IsInside(resolved, root)) return std::nullopt;
    // The normal form can still end in a slash, which the loop strips while leaving a bare "/"
    // whole.
    target.folder = resolved.lexically_normal().string();
    while (target.folder.size() > 1 && target.folder.back() == '/') target.folder.pop_back();
    return target;
}

// What a merge should change is not settled, and nothing fills the records yet: it changes nothing.
void ExtendResManager::MergeInfo(const std::map<std::string, std::shared_ptr<ExtendResInfo>>&,
                                 const std::map<std::string, std::shared_ptr<ExtendResInfo>>&) {}

void ExtendResManager::Bind(engine::lua::ClassBuilder<ExtendResManager>& c) {
    c.Base<engine::Component>();
    c.StaticProperty("Instance", [] { return ExtendResManager::Instance(); });
    c.Field("ExtendResInfoDic", &ExtendResManager::ExtendResInfoDic);
    // Starts the routine on the manager; the handle can be yielded by a script coroutine.
    c.Method("DownloadOne", [](ExtendResManager& self, const std::string& id, ProgressCallback progress) {
        return self.StartRoutine(self.DownloadOne(id, std::move(progress)));
    });
    c.Method("DownloadOne", [](ExtendResManager& self, const std::string& id) {
        return self.StartRoutine(self.DownloadOne(id, nullptr));
    });
    c.Method("MergeInfo", &ExtendResManager::MergeInfo);
}
