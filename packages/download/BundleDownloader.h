#pragma once
// Downloads a list of bundles of one package from one base address into one folder, each through a resumable
// WebRequestDownload, at most `concurrence` files at a time (one in every use). Sizes for progress come from
// the package's resources manifest; a bundle marked compressed there is fetched as its name + ".7z" and
// decoded into the bundle file after it arrives. The owner polls IsDone, ErrorCode and the sizes every frame.
//
// Threads: Start, Cancel and Abort run on the caller's (main) thread; everything else runs inside the pooled
// downloads' callbacks on pool threads. Lock order: a download's lock, then this downloader's lock, never the
// other way: the next bundle is chosen under this downloader's lock, which is released before the download is
// started (from a callback, on the download whose lock that callback already holds), and Cancel and Abort
// call into the downloads without it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "packages/manager/emErrorCode.h"

class ResourcesManifest;
class WebRequestDownload;

class BundleDownloader {
public:
    static constexpr int CONCURRENCE_DOWNLOAD_NUMBER = 1;
    // (bundle name, path of its file under Root) -> whether the file may be used. Runs on a pool thread after
    // a bundle arrived (and was decoded); a refused bundle counts as failed and its file is deleted.
    using Verifier = std::function<bool(const std::string& bundleName, const std::string& filePath)>;

    // concurrence below 1 throws std::invalid_argument.
    BundleDownloader(std::string url, int concurrence);
    // Stops every pooled download without calling back; waits for a callback still running.
    ~BundleDownloader();
    BundleDownloader(const BundleDownloader&) = delete;
    BundleDownloader& operator=(const BundleDownloader&) = delete;

    // Set before Start; none accepts every bundle that arrived and decoded.
    void SetVerifier(Verifier verifier);

    // False (IsDone true, ParameterError) without a manifest. A name the manifest does not list fails at once,
    // so the run still ends.
    bool Start(const std::string& root, std::vector<std::string> names, std::shared_ptr<const ResourcesManifest> manifest);
    bool Start(const std::string& root, const std::string& name, std::shared_ptr<const ResourcesManifest> manifest);
    // Every pooled download stops at its next read and no further bundle starts.
    void Cancel();
    // Every pooled download fails at once and no further bundle starts.
    void Abort();

    const std::string& URL() const { return m_url; }
    std::string Root() const;
    // True when no bundle is left to fetch (also after a parameter error); stays false after Cancel or Abort.
    bool IsDone() const { return m_isDone.load(); }
    bool IsFailed() const { return ErrorCode() != emErrorCode::None; }
    emErrorCode ErrorCode() const { return m_errorCode.load(); }
    std::int64_t CompletedSize() const { return m_completedSize.load(); }
    std::int64_t TotalSize() const { return m_totalSize.load(); }
    // Copies taken under the lock: still to fetch (in the caller's order), fetched (in order of completion),
    // failed (in order of failure).
    std::vector<std::string> ImcompleteDownloads() const;
    std::vector<std::string> CompleteDownloads() const;
    std::vector<std::string> FailedDownloads() const;

private:
    // A bundle chosen under the lock, started after the lock is released.
    struct PendingStart {
        WebRequestDownload* download;
        std::string root;
        std::string fileName;
        std::int64_t size;
    };

    void InitializeDownload(const std::string& root, std::vector<std::string> names,
                            std::shared_ptr<const ResourcesManifest> manifest);
    void UpdateState();
    std::vector<PendingStart> DownloadAll();
    bool Download(const std::string& name, std::vector<PendingStart>& starts);
    WebRequestDownload* GetIdleDownload(bool create);
    void IssueStarts(std::vector<PendingStart> starts);
    void DownloadSucceed(const std::string& fileName);
    void RecordFailure(const std::string& name, const std::string& fileName, const std::string& reason);
    void _DownloadNotify(WebRequestDownload* download, std::int64_t bytes, float speed, float progress);
    void _DownloadError(WebRequestDownload* download);
    std::vector<WebRequestDownload*> PoolCopy() const;

    const std::string m_url;
    const int m_concurrence;
    std::string m_root;
    std::atomic<bool> m_isDone{false};
    std::atomic<emErrorCode> m_errorCode{emErrorCode::None};
    std::atomic<std::int64_t> m_completedSize{0};
    std::atomic<std::int64_t> m_totalSize{0};
    std::vector<std::string> m_imcomplete;
    std::vector<std::string> m_complete;
    std::vector<std::string> m_failed;
    std::vector<std::unique_ptr<WebRequestDownload>> downloads_;
    // The file each pooled download was last given (its local name), kept here so that no download's lock is
    // taken under this downloader's; and the downloads chosen but not yet started.
    std::map<const WebRequestDownload*, std::string> m_fileOf;
    std::map<const WebRequestDownload*, bool> m_starting;
    std::shared_ptr<const ResourcesManifest> resources_manifest_;
    Verifier m_verifier;
    bool m_closing = false;
    mutable std::recursive_mutex lock_obj_;
};
