#pragma once
// Fetches one file over HTTP into a local folder, resumably. The bytes stream into the target's path +
// ".download" (see ContentDownload); a complete body replaces the target, a body that breaks off leaves the
// temporary file with a trailer so that the next Start asks the server whether the file is unchanged and
// fetches only the missing tail.
//
// How it ends (errorCode): None once the target holds exactly the announced length; UnmatchedLength for a body
// that broke off (the temporary file stays resumable), one without Content-Length, or a file that could not
// replace its target (the previous target stays in every case); TimeOut when the response or the next bytes
// of the body do not come within timeout(); NotFound, Forbidden, NoResponse (other statuses), DownloadError
// (no connection, a rejected certificate, a write failure), Cancel, Abort.
//
//   auto download = std::make_unique<WebRequestDownload>("http://host/files/");
//   download->Start(folder, "p001main", 0, onProgress, onError, G::SPEED_LIMITATION);
//   ... poll download->isDone(), or co_await download->StartYield(...) inside a routine
//
// Threads: Start, Cancel and Abort run on the caller's thread; the response, every read and the watchdog
// complete on engine::ThreadPool::Shared(). One re-entrant lock per download guards it all and is held while
// the callbacks run, so a callback may call back into the same download but must not block on a thread that
// waits for this one. A late completion of an aborted or replaced request does nothing. Make a download on the
// main thread, and do not destroy it from inside its own callback.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/runtime/ThreadPool.h"
#include "packages/download/ContentDownload.h"
#include "packages/download/ContentStateEnum.h"
#include "packages/download/ErrorCodeEnum.h"
#include "packages/download/WebRequestDownloadContext.h"

namespace engine {
class HttpClientRequest;
class HttpClientResponse;
} // namespace engine

class WebRequestDownload {
public:
    using ErrorCodeEnum = ::ErrorCodeEnum;
    using ContentStateEnum = ::ContentStateEnum;
    using ContentDownload = ::ContentDownload;
    // (download, bytes read, speed in KB/s, progress 0..1)
    using UpdateCallback = std::function<void(WebRequestDownload* download, std::int64_t bytesRead, float speed, float progress)>;
    using ErrorCallback = std::function<void(WebRequestDownload* download)>;

    // The per-frame wait of StartYield: keeps waiting while the download is not done.
    struct WaitForWebRequestDownload {
        WebRequestDownload* _request = nullptr;
        bool keepWaiting() const { return _request && !_request->isDone(); }
        operator engine::WaitWhile() const;
    };

    static constexpr int TIMEOUT_TIME = 30000;

    explicit WebRequestDownload(std::string url);
    ~WebRequestDownload(); // aborts a running download without calling back
    WebRequestDownload(const WebRequestDownload&) = delete;
    WebRequestDownload& operator=(const WebRequestDownload&) = delete;

    // Starts fetching url + localFileName into root; returns at once. fullLength is not used: the size comes
    // from the response. speedLimit in KB/s, 0 or less for none. A running download fails with Abort first.
    void Start(const std::string& root, const std::string& localFileName, std::int64_t fullLength,
               UpdateCallback notify, ErrorCallback error, std::int64_t speedLimit);
    // Start, then wait frame by frame until the download is done.
    engine::Routine StartYield(std::string root, std::string localFileName, std::int64_t fullLength,
                               UpdateCallback notify, ErrorCallback error, std::int64_t speedLimit);
    // Stops a running download at its next read (its temporary file stays resumable); with nothing running,
    // marks the download done.
    void Cancel();
    // Fails a running download at once with Abort.
    void Abort();

    bool isDone() const { return m_isDone.load(); }
    // Setting true also releases the download's hold on the screen and background switches.
    void SetIsDone(bool done);
    ErrorCodeEnum errorCode() const { return m_errorCode.load(); }
    std::int64_t completedSize() const { return m_completedSize.load(); }
    std::string localName() const;
    std::string rootPath() const;
    std::string url() const;
    std::int64_t length() const;
    std::int64_t totalSize() const { return length(); }
    // rootPath and localName joined; empty when either is.
    std::string fullName() const;
    float progress() const;
    // The interval of the watchdog on the response and on every read of the body (TIMEOUT_TIME by default,
    // or the runtime's setting, see WebRequestDownloadContext).
    std::chrono::milliseconds timeout() const;
    void SetTimeout(std::chrono::milliseconds timeout);

    // Accepts a server certificate when the platform's standard validation found no fault (chain to a trusted
    // root, validity period, host name); the HTTP client applies exactly this check to every TLS connection.
    static bool MyRemoteCertificateValidationCallback(bool policyErrors) { return !policyErrors; }

private:
    // What completions hold on to: the lock, and whether the download still exists.
    struct Guard {
        std::recursive_mutex lock_obj_;
        WebRequestDownload* owner = nullptr;
    };

    void Download(std::int64_t range);
    void OnResponse(std::shared_ptr<engine::HttpClientResponse> result);
    void BeginRead();
    void OnRead(std::vector<std::uint8_t> bytes, const std::string& error, bool endOfStream);
    void OnFinish();
    void OnFailed(ErrorCodeEnum code);
    void ArmWatchdog();
    void ScheduleWatchdog(std::chrono::milliseconds delay);
    void OnWatchdogDue();
    void RemoveWatchdog();
    void OnWatchdog();
    void AbortRequest();
    void HoldAwake();
    void ReleaseAwake();
    void LogFailure(const std::string& message, bool withStack) const;

    std::shared_ptr<Guard> m_guard = std::make_shared<Guard>();
    std::shared_ptr<WebRequestDownloadContext::Shared> m_context;
    std::chrono::steady_clock::time_point beginTime;
    std::atomic<std::int64_t> m_completedSize{0};
    std::unique_ptr<ContentDownload> contentFile;
    std::atomic<ErrorCodeEnum> m_errorCode{ErrorCodeEnum::None};
    std::shared_ptr<engine::HttpClientRequest> httpWebRequest;
    ErrorCallback onDownloadError;
    UpdateCallback onDownloadUpdate;
    engine::ThreadPool::TimerToken registered_wait_handle_;
    std::uint64_t m_watchdogGeneration = 0;
    // When the request was sent or the last read was asked for; the watchdog measures its interval from here.
    std::chrono::steady_clock::time_point m_lastActivity;
    // Completions carry the id of their request; any other id is a late answer to an aborted one.
    std::uint64_t m_requestId = 0;
    std::int64_t m_requestRange = 0;
    std::int64_t speedLimit = 0;
    std::atomic<std::int64_t> m_totalSize{0};
    std::string m_url;
    std::atomic<bool> m_isDone{false};
    std::string m_localName;
    std::string m_rootPath;
    std::chrono::milliseconds m_timeout{TIMEOUT_TIME};
    bool m_holdsAwake = false;
};
