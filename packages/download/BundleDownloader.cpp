/*
 * Fetches a list of bundles through a small pool of reusable downloads and sorts each name into
 * completed or failed. Start resets the run, chooses the first bundles under the lock and starts
 * them after releasing it; from then on the downloads' callbacks drive the work, each finished or
 * failed file leading to the choice of the next. The pending list is the centre of the shared
 * state: a name leaves it on success or failure, and the run is done when it is empty. Choosing
 * (DownloadAll) and starting (IssueStarts) are kept apart so that the lock order holds.
 */
#include "packages/download/BundleDownloader.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/runtime/Log.h"
#include "packages/download/Compress.h"
#include "packages/download/WebRequestDownload.h"
#include "packages/records/ResourcesManifest.h"

namespace {

// Takes out the first match only: removing "a" from {"a", "b", "a"} leaves {"b", "a"}. The result
// tells whether the name was there.
bool Remove(std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The error_code overload does not throw, so a file that is already gone or cannot be deleted does
// not interrupt a callback.
void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

// GetIdleDownload compares the pool's size with this number, so at 0 no download would ever be
// created and a run with pending bundles could not end.
BundleDownloader::BundleDownloader(std::string url, int concurrence) : m_url(std::move(url)), m_concurrence(concurrence) {
    if (concurrence < 1) throw std::invalid_argument("BundleDownloader: the concurrence number must be at least 1");
}

// The pool is swapped out under the lock but destroyed outside it. A running callback may be
// waiting for this lock, so destroying its download while holding the lock would deadlock.
// Clearing the pool inside the body also means that the mutex, lists and maps still exist for that
// last callback.
BundleDownloader::~BundleDownloader() {
    std::vector<std::unique_ptr<WebRequestDownload>> pool;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_obj_);
        m_closing = true;
        pool.swap(downloads_);
    }
    // Each download waits for a callback of its own that is still running; that callback sees m_closing.
    pool.clear();
}

void BundleDownloader::SetVerifier(Verifier verifier) {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    m_verifier = std::move(verifier);
}

std::string BundleDownloader::Root() const {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    return m_root;
}

std::vector<std::string> BundleDownloader::ImcompleteDownloads() const {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    return m_imcomplete;
}

std::vector<std::string> BundleDownloader::CompleteDownloads() const {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    return m_complete;
}

std::vector<std::string> BundleDownloader::FailedDownloads() const {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    return m_failed;
}

bool BundleDownloader::Start(const std::string& root, const std::string& name,
                             std::shared_ptr<const ResourcesManifest> manifest) {
    return Start(root, std::vector<std::string>{name}, std::move(manifest));
}

bool BundleDownloader::Start(const std::string& root, std::vector<std::string> names,
                             std::shared_ptr<const ResourcesManifest> manifest) {
    // Stops the previous run's downloads before the lists are reset. It has to come before the
    // lock is taken, because it calls into the downloads.
    Abort();
    std::vector<PendingStart> starts;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_obj_);
        if (!manifest) {
            m_errorCode = emErrorCode::ParameterError;
            m_isDone = true;
            engine::Log::Error("BundleDownloader: Start -> resources_manifest is null");
            return false;
        }
        InitializeDownload(root, std::move(names), std::move(manifest));
        // Settles a run that has nothing to fetch: with an empty list, or one where no name is in
        // the manifest, IsDone is already true here and DownloadAll chooses nothing.
        UpdateState();
        starts = DownloadAll();
    }
    IssueStarts(std::move(starts));
    return true;
}

// Expects the caller to hold the lock and the manifest to be non-null. This is the one place that
// sets the error code back to None, so a failure stays visible until the next run begins.
void BundleDownloader::InitializeDownload(const std::string& root, std::vector<std::string> names,
                                          std::shared_ptr<const ResourcesManifest> manifest) {
    m_root = root;
    m_imcomplete = std::move(names);
    resources_manifest_ = std::move(manifest);
    m_isDone = false;
    m_errorCode = emErrorCode::None;
    m_complete.clear();
    m_failed.clear();
    m_completedSize = 0;
    std::int64_t total = 0;
    // Collected first and removed after the loop, since erasing from m_imcomplete while iterating
    // over it would invalidate the iterator.
    std::vector<std::string> unlisted;
    for (const auto& name : m_imcomplete) {
        const auto* entry = resources_manifest_->Find(name);
        if (!entry) {
            unlisted.push_back(name);
            continue;
        }
        // The total counts bytes as they travel: a compressed bundle with Size 100 and
        // CompressSize 40 adds 40.
        total += entry->IsCompress ? entry->CompressSize : entry->Size;
    }
    m_totalSize = total;
    engine::Log::Info("Download Bundle Size:" + std::to_string(total));
    // Nothing could ever fetch a name the manifest does not list, so it fails now and the run still ends.
    for (const auto& name : unlisted) {
        engine::Log::Warning("BundleDownloader.Download - BundleName is invalid. ->" + name);
        Remove(m_imcomplete, name);
        m_failed.push_back(name);
    }
}

// The owner polls IsDone without the lock and then reads ErrorCode and the lists: the error code is published
// before the done flag, so a run seen done is never seen without the failure that ended it.
void BundleDownloader::UpdateState() {
    if (!m_failed.empty()) m_errorCode = emErrorCode::DownloadFailed;
    m_isDone = m_imcomplete.empty();
    for (std::size_t i = 0; i < m_failed.size(); ++i)
        engine::Log::Error("FAILED ==>" + m_failed[i] + "  <= " + std::to_string(i));
}

// Walks the pending names in order and stops at the first one for which no download is free. With
// a new downloader, a concurrence of 1 and the names a and b, a takes the single download and b
// ends the loop. Nothing starts here: the caller must release the lock and pass the result to
// IssueStarts.
std::vector<BundleDownloader::PendingStart> BundleDownloader::DownloadAll() {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    std::vector<PendingStart> starts;
    if (m_closing) return starts;
    for (const auto& name : m_imcomplete)
        if (!Download(name, starts)) break;
    return starts;
}

// The result says whether the walk may go on, not whether a bundle was chosen: an unlisted name
// gives true, and false means that the pool is full and busy.
bool BundleDownloader::Download(const std::string& name, std::vector<PendingStart>& starts) {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    const auto* entry = resources_manifest_ ? resources_manifest_->Find(name) : nullptr;
    if (!entry) {
        engine::Log::Warning("BundleDownloader.Download - BundleName is invalid. ->" + name);
        return true;
    }
    const std::string fileName = entry->IsCompress ? Compress::GetCompressFileName(name) : name;
    for (const auto& [download, file] : m_fileOf)
        if (file == fileName) return true;
    WebRequestDownload* download = GetIdleDownload(true);
    if (!download) return false;
    m_fileOf[download] = fileName;
    // Set under the same lock as the choice. Until Start has run, the download may still look done
    // from its previous file, and this mark keeps GetIdleDownload from handing it out twice.
    m_starting[download] = true;
    engine::Log::Info("<color=green>FILE</color>:\n" + m_url + fileName + " \n=>\n" + m_root + "/" + fileName);
    starts.push_back({download, m_root, fileName, entry->Size});
    return true;
}

// Prefers a finished download over a new one, so the pool grows only while the existing ones are
// busy and never beyond m_concurrence.
WebRequestDownload* BundleDownloader::GetIdleDownload(bool create) {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    for (const auto& d : downloads_)
        if (d->isDone() && !m_starting[d.get()]) return d.get();
    if (!create || static_cast<int>(downloads_.size()) >= m_concurrence) return nullptr;
    downloads_.push_back(std::make_unique<WebRequestDownload>(m_url));
    return downloads_.back().get();
}

// Without this downloader's lock: starting takes the download's lock (already held when a callback of that
// download starts its next bundle).
void BundleDownloader::IssueStarts(std::vector<PendingStart> starts) {
    while (!starts.empty()) {
        for (const auto& s : starts) {
            // The callbacks hold a bare this pointer. That works because the destructor destroys
            // the pool, and waits for running callbacks, before any member goes away.
            s.download->Start(
                s.root, s.fileName, s.size,
                [this](WebRequestDownload* d, std::int64_t bytes, float speed, float progress) {
                    _DownloadNotify(d, bytes, speed, progress);
                },
                [this](WebRequestDownload* d) { _DownloadError(d); }, 0);
            std::lock_guard<std::recursive_mutex> hold(lock_obj_);
            m_starting[s.download] = false;
        }
        // A download that ended while it was still marked as starting (at once, or on a pool thread before
        // the mark was cleared) found no idle download for the next bundle; choose again.
        starts = DownloadAll();
    }
}

// Called for progress as well as for the end of a file; only a download that is done without an
// error counts as arrived.
void BundleDownloader::_DownloadNotify(WebRequestDownload* download, std::int64_t bytes, float, float) {
    std::vector<PendingStart> starts;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_obj_);
        if (m_closing) return;
        if (download->isDone() && download->errorCode() == WebRequestDownload::ErrorCodeEnum::None) {
            // Must come before DownloadAll, so that the finished name has left the pending list
            // when the next one is chosen.
            DownloadSucceed(m_fileOf[download]);
            starts = DownloadAll();
        }
        // Added before UpdateState can publish the done flag, so an owner that sees IsDone also
        // reads the final size.
        m_completedSize += bytes;
        UpdateState();
    }
    IssueStarts(std::move(starts));
}

// Turns an arrived file into a usable bundle: decode if packed, then verify, then move the name to
// the completed list. Decoding and the verifier run with the lock held, so the list getters wait
// meanwhile, but the atomics polled each frame do not. The caller publishes the outcome through
// UpdateState.
void BundleDownloader::DownloadSucceed(const std::string& fileName) {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    const bool compressed = Compress::IsCompressFile(fileName);
    const std::string name = Compress::GetDefaultFileName(fileName);
    const std::string bundlePath = m_root + "/" + name;
    if (compressed) {
        const std::string packed = m_root + "/" + fileName;
        const bool decoded = Compress::DecompressFile(packed, bundlePath);
        // The packed file goes whether or not it decoded; for "ui.7z" only the decoded "ui" may
        // remain.
        RemoveFile(packed);
        if (!decoded) {
            RecordFailure(name, fileName, "decode failed");
            return;
        }
    }
    if (m_verifier && !m_verifier(name, bundlePath)) {
        RemoveFile(bundlePath);
        RecordFailure(name, fileName, "hash mismatch");
        return;
    }
    if (Remove(m_imcomplete, name))
        engine::Log::Info("BundleDownloader: Download Succeed ->" + name + "  has " + std::to_string(m_imcomplete.size()));
    m_complete.push_back(name);
}

// Logs the pending count before removing the name, unlike the success path: with three bundles
// pending, a failure logs "has 3" and a success "has 2".
void BundleDownloader::RecordFailure(const std::string& name, const std::string& fileName, const std::string& reason) {
    if (Contains(m_imcomplete, name)) {
        engine::Log::Info("BundleDownloader: Download Failed ->" + m_url + fileName + "  has " +
                          std::to_string(m_imcomplete.size()));
        Remove(m_imcomplete, name);
    }
    m_failed.push_back(name);
    engine::Log::Error("FAILED:\n" + m_url + fileName + "      <----" + reason);
}

void BundleDownloader::_DownloadError(WebRequestDownload* download) {
    std::vector<PendingStart> starts;
    {
        std::lock_guard<std::recursive_mutex> hold(lock_obj_);
        if (m_closing) return;
        const auto code = download->errorCode();
        const std::string fileName = m_fileOf[download];
        RecordFailure(Compress::GetDefaultFileName(fileName), fileName, ErrorCodeEnumName(code));
        // After Cancel or Abort no further bundle is chosen, otherwise stopping one download would
        // set off the next. Other errors cost only the one bundle, and the run goes on.
        if (code != WebRequestDownload::ErrorCodeEnum::Cancel && code != WebRequestDownload::ErrorCodeEnum::Abort)
            starts = DownloadAll();
        UpdateState();
    }
    IssueStarts(std::move(starts));
}

// The raw pointers stay valid after the lock is released because downloads leave the pool only in
// the destructor; Cancel and Abort must therefore not overlap with destruction.
std::vector<WebRequestDownload*> BundleDownloader::PoolCopy() const {
    std::lock_guard<std::recursive_mutex> hold(lock_obj_);
    std::vector<WebRequestDownload*> pool;
    for (const auto& d : downloads_) pool.push_back(d.get());
    return pool;
}

// Without this downloader's lock: a download's callback takes its own lock first, then this one.
void BundleDownloader::Cancel() {
    for (WebRequestDownload* d : PoolCopy()) d->Cancel();
}

void BundleDownloader::Abort() {
    for (WebRequestDownload* d : PoolCopy()) d->Abort();
}
