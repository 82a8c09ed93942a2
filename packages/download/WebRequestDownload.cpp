#include "packages/download/WebRequestDownload.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/net/HttpClientRequest.h"
#include "engine/net/HttpClientResponse.h"
#include "engine/runtime/Log.h"
#include "packages/download/WebRequestExtensions.h"

namespace {

namespace fs = std::filesystem;

bool IsHttpAddress(const std::string& address) {
    std::string head = address.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

constexpr std::chrono::milliseconds SPEED_LIMIT_PAUSE{100};
// The most a read takes from what the body has buffered; it is still written in chunks of BUFFER_SIZE.
constexpr std::size_t READ_AHEAD = 64 * ContentDownload::BUFFER_SIZE;

} // namespace

WebRequestDownload::WaitForWebRequestDownload::operator engine::WaitWhile() const {
    WebRequestDownload* request = _request;
    return engine::WaitWhile{[request] { return request && !request->isDone(); }};
}

WebRequestDownload::WebRequestDownload(std::string url)
    : m_context(WebRequestDownloadContext::Current()), m_url(std::move(url)) {
    m_guard->owner = this;
    std::lock_guard<std::mutex> lock(m_context->mutex);
    m_timeout = m_context->timeout;
}

WebRequestDownload::~WebRequestDownload() {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    m_guard->owner = nullptr;
    RemoveWatchdog();
    if (contentFile) {
        // Ends like a failure, so a body that had started stays resumable; nobody is called back.
        contentFile->state = ContentStateEnum::Failed;
        contentFile->Close();
        contentFile.reset();
    }
    AbortRequest();
    ReleaseAwake();
}

void WebRequestDownload::Start(const std::string& root, const std::string& localFileName, std::int64_t /*fullLength*/,
                               UpdateCallback notify, ErrorCallback error, std::int64_t limit) {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    Abort();
    HoldAwake();
    m_localName = localFileName;
    m_rootPath = root;
    speedLimit = limit;
    m_errorCode = ErrorCodeEnum::None;
    m_isDone = false;
    onDownloadUpdate = std::move(notify);
    onDownloadError = std::move(error);
    m_completedSize = 0;
    m_totalSize = 0;
    std::string target = fullName();
    if (target.empty()) {
        LogFailure("no folder or no file name", true);
        OnFailed(ErrorCodeEnum::NoResponse);
        return;
    }
    contentFile = std::make_unique<ContentDownload>(target, m_localName);
    contentFile->OpenFile(false, true);
    Download(0);
}

engine::Routine WebRequestDownload::StartYield(std::string root, std::string localFileName, std::int64_t fullLength,
                                               UpdateCallback notify, ErrorCallback error, std::int64_t limit) {
    Start(root, localFileName, fullLength, std::move(notify), std::move(error), limit);
    co_await WaitForWebRequestDownload{this};
}

void WebRequestDownload::Download(std::int64_t range) {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    try {
        beginTime = std::chrono::steady_clock::now();
        std::string address = m_url + m_localName;
        if (!IsHttpAddress(address)) throw std::invalid_argument("not an http or https address: " + address);
        auto request = engine::HttpClientRequest::Create(address);
        request->method = "GET";
        request->timeout = m_timeout;
        request->keepAlive = false;
        request->SetHeader("Accept-Encoding", "identity");
        if (range > 0)
            request->AddRange(range); // 64-bit: files of 2 GB and more resume too
        else
            request->ifModifiedSince = contentFile ? contentFile->lastModified() : ContentDownload::MIN_DATE;
        httpWebRequest = request;
        m_requestRange = range;
        std::uint64_t id = ++m_requestId;
        std::shared_ptr<Guard> guard = m_guard;
        ArmWatchdog();
        request->BeginGetResponse([guard, id](std::shared_ptr<engine::HttpClientResponse> response) {
            std::lock_guard<std::recursive_mutex> completion(guard->lock_obj_);
            if (guard->owner && guard->owner->m_requestId == id) guard->owner->OnResponse(std::move(response));
        });
    } catch (const std::exception& e) {
        LogFailure(e.what(), true);
        RemoveWatchdog();
        OnFailed(ErrorCodeEnum::NoResponse);
    }
}

void WebRequestDownload::OnResponse(std::shared_ptr<engine::HttpClientResponse> result) {
    // The request's watchdog keeps running into the body; every ending below removes it.
    std::shared_ptr<engine::HttpClientResponse> response;
    try {
        response = WebRequestExtensions::BetterEndGetResponse(httpWebRequest, std::move(result));
    } catch (const WebRequestException& e) {
        LogFailure(e.what(), false);
        // The client's own limit on the wait for the response is the watchdog's interval too.
        if (e.Status() == engine::HttpClientError::Timeout)
            OnFailed(ErrorCodeEnum::TimeOut);
        else if (e.Status() == engine::HttpClientError::InvalidRequest)
            OnFailed(ErrorCodeEnum::NoResponse);
        else
            OnFailed(ErrorCodeEnum::DownloadError);
        return;
    }
    if (!contentFile) {
        response->Close();
        return;
    }
    const std::int64_t contentLength = response->ContentLength();
    switch (response->StatusCode()) {
    case 200:
        m_totalSize = contentLength;
        // The whole file: whatever an earlier attempt left is not part of it.
        if (!contentFile->StartBodyAt(0)) break;
        contentFile->SetWebResponse(response);
        BeginRead();
        return;
    case 206:
        m_totalSize = contentLength < 0 ? -1 : contentFile->lastTimeCompletedLength() + contentLength;
        // Cut at the end of the data, so no trailer digits stay behind the bytes that follow.
        if (!contentFile->StartBodyAt(contentFile->lastTimeCompletedLength())) break;
        contentFile->SetWebResponse(response);
        BeginRead();
        return;
    case 304:
        response->Close();
        if (m_requestRange == 0 && contentFile->lastTimeCompletedLength() > 0) {
            std::int64_t resume = contentFile->lastTimeCompletedLength();
            AbortRequest();
            Download(resume);
        } else {
            OnFailed(ErrorCodeEnum::Abort);
        }
        return;
    case 416:
        response->Close();
        if (m_requestRange > 0) {
            // The temporary file already holds the whole file (a run killed before its rename): no range of it
            // is left to fetch, so the file is fetched again from its first byte, once.
            AbortRequest();
            contentFile = std::make_unique<ContentDownload>(fullName(), m_localName);
            contentFile->OpenFile(true, true);
            Download(0);
        } else {
            OnFailed(ErrorCodeEnum::NoResponse);
        }
        return;
    case 404:
        response->Close();
        OnFailed(ErrorCodeEnum::NotFound);
        return;
    case 403:
        response->Close();
        OnFailed(ErrorCodeEnum::Forbidden);
        return;
    default:
        response->Close();
        OnFailed(ErrorCodeEnum::NoResponse);
        return;
    }
    // The temporary file could not be prepared for the body.
    response->Close();
    LogFailure("cannot write " + contentFile->tempFileFullName(), true);
    OnFailed(ErrorCodeEnum::DownloadError);
}

void WebRequestDownload::BeginRead() {
    ContentDownload* content = contentFile.get();
    if (!content || !content->responseStream()) return;
    if (content->state == ContentStateEnum::Canceling) {
        OnFailed(ErrorCodeEnum::Cancel);
        return;
    }
    std::uint64_t id = m_requestId;
    std::shared_ptr<Guard> guard = m_guard;
    // Each read has the whole interval again: a server that stops sending ends the download instead of holding it.
    m_lastActivity = std::chrono::steady_clock::now();
    content->responseStream()->BeginRead(
        READ_AHEAD,
        [guard, id](std::vector<std::uint8_t> bytes, const std::string& error, bool endOfStream) {
            std::lock_guard<std::recursive_mutex> completion(guard->lock_obj_);
            WebRequestDownload* self = guard->owner;
            if (!self || self->m_requestId != id || !self->contentFile || !self->contentFile->responseStream()) return;
            self->OnRead(std::move(bytes), error, endOfStream);
        });
}

void WebRequestDownload::OnRead(std::vector<std::uint8_t> bytes, const std::string& error, bool endOfStream) {
    ContentDownload* content = contentFile.get();
    if (!content->HasFile()) {
        engine::Log::Error("WebRequestDownload - rs.FS==null  " + m_localName);
        LogFailure("the temporary file is not open", true);
        OnFailed(ErrorCodeEnum::DownloadError);
        return;
    }
    if (!error.empty()) {
        // The body broke off before its end: the file is short of its length, and resumable.
        LogFailure(error, true);
        OnFailed(ErrorCodeEnum::UnmatchedLength);
        return;
    }
    if (endOfStream) {
        OnFinish();
        if (m_errorCode.load() == ErrorCodeEnum::None && onDownloadUpdate) onDownloadUpdate(this, 0, 0.0f, 1.0f);
        return;
    }
    // What the body had buffered is taken at once and handled here as consecutive reads of BUFFER_SIZE bytes,
    // without a trip through the pool for each. The file gets it all in one write; each piece counts as data
    // only once its turn comes, so a download that ends between pieces keeps exactly the pieces handled.
    const std::uint64_t id = m_requestId;
    std::string writeError;
    const std::size_t written = content->WriteAhead(bytes.data(), bytes.size(), writeError);
    for (std::size_t at = 0; at < bytes.size(); at += ContentDownload::BUFFER_SIZE) {
        if (at > 0 && content->state == ContentStateEnum::Canceling) {
            OnFailed(ErrorCodeEnum::Cancel);
            return;
        }
        const std::size_t count = std::min(ContentDownload::BUFFER_SIZE, bytes.size() - at);
        if (at + count > written) {
            LogFailure(writeError, true);
            OnFailed(ErrorCodeEnum::DownloadError);
            return;
        }
        content->Advance(count);
        const auto n = static_cast<std::int64_t>(count);
        m_completedSize += n;
        auto elapsed =
            std::max(std::chrono::duration<float>(std::chrono::steady_clock::now() - beginTime).count(), 0.001f);
        float speed = static_cast<float>(m_completedSize.load()) / 1024.0f / elapsed;
        if (speedLimit > 0 && speed > static_cast<float>(speedLimit)) std::this_thread::sleep_for(SPEED_LIMIT_PAUSE);
        if (onDownloadUpdate) onDownloadUpdate(this, n, speed, progress());
        // The callback may have aborted, cancelled (seen by the next read) or restarted this download.
        if (m_requestId != id || contentFile.get() != content) return;
    }
    BeginRead();
}

void WebRequestDownload::OnFinish() {
    ContentDownload* content = contentFile.get();
    const std::int64_t total = m_totalSize.load();
    // Only a body of exactly the announced length replaces the target; anything else leaves the previous file.
    bool whole = total >= 0 && content->DataLength() == total;
    if (whole) {
        content->state = ContentStateEnum::Completed;
        whole = content->Close();
    } else {
        content->state = ContentStateEnum::Failed;
        content->Discard();
    }
    contentFile.reset();
    RemoveWatchdog();
    AbortRequest();
    std::error_code error;
    auto length = whole ? static_cast<std::int64_t>(fs::file_size(fullName(), error)) : -1;
    const bool matched = whole && !error && length == total;
    if (!matched) m_errorCode = ErrorCodeEnum::UnmatchedLength;
    m_isDone = true;
    ReleaseAwake();
    if (!matched && onDownloadError) onDownloadError(this);
}

void WebRequestDownload::OnFailed(ErrorCodeEnum code) {
    engine::Log::Error(std::string("OnFailed: ") + ErrorCodeEnumName(code));
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    RemoveWatchdog();
    if (contentFile) {
        contentFile->state = ContentStateEnum::Failed;
        contentFile->Close();
        contentFile.reset();
    }
    AbortRequest();
    // The code is set before the done flag: a caller polling isDone reads the code that goes with it.
    m_errorCode = code;
    m_isDone = true;
    ReleaseAwake();
    engine::Log::Error(m_url + m_localName + "\n==>ERROR_CODE:" + ErrorCodeEnumName(code));
    if (onDownloadError) onDownloadError(this);
}

void WebRequestDownload::Cancel() {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    if (contentFile) {
        if (contentFile->state == ContentStateEnum::Downloading) contentFile->state = ContentStateEnum::Canceling;
        return;
    }
    m_isDone = true;
    ReleaseAwake();
}

void WebRequestDownload::Abort() {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    // A download asked to cancel is still running until its next read; it is aborted all the same, so that a
    // new Start never leaves its request and file behind.
    if (contentFile && (contentFile->state == ContentStateEnum::Downloading ||
                        contentFile->state == ContentStateEnum::Canceling))
        OnFailed(ErrorCodeEnum::Abort);
}

void WebRequestDownload::AbortRequest() {
    if (httpWebRequest) httpWebRequest->Abort();
    httpWebRequest.reset();
    ++m_requestId; // late completions of the aborted request find another id
}

// One timer per request: when it comes due it looks at the last activity (the request sent, a read asked for)
// and either ends the download or sleeps for the rest of the interval, so reads never touch the pool's timers.
void WebRequestDownload::ArmWatchdog() {
    RemoveWatchdog();
    m_lastActivity = std::chrono::steady_clock::now();
    ScheduleWatchdog(m_timeout);
}

void WebRequestDownload::ScheduleWatchdog(std::chrono::milliseconds delay) {
    std::uint64_t generation = m_watchdogGeneration;
    std::shared_ptr<Guard> guard = m_guard;
    registered_wait_handle_ = engine::ThreadPool::Shared().PostDelayed(delay, [guard, generation] {
        std::lock_guard<std::recursive_mutex> lock(guard->lock_obj_);
        WebRequestDownload* self = guard->owner;
        if (self && self->m_watchdogGeneration == generation && self->httpWebRequest) self->OnWatchdogDue();
    });
}

void WebRequestDownload::OnWatchdogDue() {
    const auto idle = std::chrono::steady_clock::now() - m_lastActivity;
    if (idle >= m_timeout) {
        OnWatchdog();
        return;
    }
    ScheduleWatchdog(std::chrono::ceil<std::chrono::milliseconds>(m_timeout - idle));
}

void WebRequestDownload::RemoveWatchdog() {
    registered_wait_handle_.Cancel();
    registered_wait_handle_ = {};
    ++m_watchdogGeneration;
}

void WebRequestDownload::OnWatchdog() {
    RemoveWatchdog();
    OnFailed(ErrorCodeEnum::TimeOut);
}

void WebRequestDownload::HoldAwake() {
    if (m_holdsAwake) return;
    m_holdsAwake = true;
    WebRequestDownloadContext::Began(m_context);
}

void WebRequestDownload::ReleaseAwake() {
    if (!m_holdsAwake) return;
    m_holdsAwake = false;
    WebRequestDownloadContext::Ended(m_context);
}

void WebRequestDownload::LogFailure(const std::string& message, bool withStack) const {
    std::string text = "WebRequestDownload - \"" + m_localName + "\" download failed!\nMessage:" + message;
    if (withStack) text += "\n  at WebRequestDownload(" + m_url + m_localName + ")";
    engine::Log::Error(text);
}

void WebRequestDownload::SetIsDone(bool done) {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    m_isDone = done;
    if (done) ReleaseAwake();
}

std::string WebRequestDownload::localName() const {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    return m_localName;
}

std::string WebRequestDownload::rootPath() const {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    return m_rootPath;
}

std::string WebRequestDownload::url() const { return m_url; }

std::int64_t WebRequestDownload::length() const { return m_totalSize.load(); }

std::string WebRequestDownload::fullName() const {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    if (m_rootPath.empty() || m_localName.empty()) return {};
    return (fs::path(m_rootPath) / m_localName).string();
}

float WebRequestDownload::progress() const {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    std::int64_t resume = contentFile ? contentFile->lastTimeCompletedLength() : 0;
    std::int64_t total = m_totalSize.load();
    if (total == 0) return 0.0f;
    return static_cast<float>(m_completedSize.load() + resume) / static_cast<float>(total);
}

std::chrono::milliseconds WebRequestDownload::timeout() const {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    return m_timeout;
}

void WebRequestDownload::SetTimeout(std::chrono::milliseconds value) {
    std::lock_guard<std::recursive_mutex> lock(m_guard->lock_obj_);
    m_timeout = value;
}
