/*
 * Carries one HTTP request over a curl handle and hands the answer to callbacks on the thread
 * pool. Begin gives the transfer to HttpClientLoop; curl then feeds OnHeaderLine, which builds the
 * header fields and spots redirects, and OnBody, which stores chunks. The response is delivered at
 * most once, by OnHeadersComplete or FailResponse, and after that Read draws on the chunks.
 * m_mutex guards what callers and the I/O thread share: the chunks, the pending read, the response
 * callback and the flags for abort, finish and pause. Jobs are built under that lock and passed to
 * Deliver after it is released.
 */
#include "engine/net/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/net/HttpClientLoop.h"
#include "engine/net/HttpClientResponse.h"
#include "engine/net/HttpDate.h"
#include "engine/runtime/ThreadPool.h"

namespace engine {
namespace {

// Large receive buffers keep the number of callbacks per megabyte low on fast links.

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string Trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// -1 stands for an unknown length. Chunked coding overrides any Content-Length.
std::int64_t ParseContentLength(const HttpHeaders& headers) {
    std::string encoding = headers.GetJoined("Transfer-Encoding");
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (encoding.find("chunked") != std::string::npos) return -1;
    std::string text = Trim(headers.Get("Content-Length"));
    // Eighteen digits always fit in 64 bits, so stoll cannot overflow; "1234" gives 1234, while
    // "-5" and "12a" give -1.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoll(text);
}

} // namespace

// Members initialize in declaration order, so m_options must be declared before m_currentUrl,
// which copies from it.
HttpTransfer::HttpTransfer(HttpTransferOptions options, ResponseCallback callback)
    : m_options(std::move(options)), m_currentUrl(m_options.url), m_responseCallback(std::move(callback)) {}

HttpTransfer::~HttpTransfer() { CloseHandle(); }

void HttpTransfer::Begin() {
    m_began = std::chrono::steady_clock::now();
    if (!HttpClientLoop::IsAvailable()) {
        FailBeforeStart(HttpClientError::Aborted, "The HTTP client has shut down");
        return;
    }
    HttpClientLoop::Shared().Start(shared_from_this());
}

void HttpTransfer::Abort() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_aborted) return;
        m_aborted = true;
        // Dropped here, not in the loop: callbacks often hold their caller's objects alive.
        m_responseCallback = nullptr;
        m_pendingRead.reset();
        m_chunks.clear();
        m_buffered = 0;
        if (m_finished) return; // nothing left on the network
    }
    if (HttpClientLoop::IsAvailable()) HttpClientLoop::Shared().Cancel(shared_from_this());
}

bool HttpTransfer::IsAborted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aborted;
}

// self keeps the transfer alive until the job has run. The abort test is made on the pool thread,
// so a job still queued when Abort comes is dropped, while one past the test runs on. No lock is
// held during job(), so a callback may call Read or Abort.
void HttpTransfer::Deliver(std::function<void()> job) {
    auto self = shared_from_this();
    ThreadPool::Shared().Post([self, job = std::move(job)] {
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (self->m_aborted) return;
        }
        job();
    });
}

void HttpTransfer::FailBeforeStart(HttpClientError error, const std::string& text) { FailResponse(error, text); }

void HttpTransfer::FailResponse(HttpClientError error, const std::string& text) {
    ResponseCallback callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_finalError = text;
        // Taking the callback under the lock keeps the response from being delivered twice. After
        // an Abort it is empty, and only the final state is recorded.
        callback = std::move(m_responseCallback);
        m_responseCallback = nullptr;
    }
    if (!callback) return;
    std::shared_ptr<HttpClientResponse> response(new HttpClientResponse(shared_from_this()));
    response->m_error = error;
    response->m_errorText = text;
    response->m_responseUri = m_currentUrl;
    Deliver([callback = std::move(callback), response = std::move(response)]() mutable {
        callback(std::move(response));
    });
}

// ---------------------------------------------------------------------------------------------------------------
// Reads

std::vector<std::uint8_t> HttpTransfer::TakeLocked(std::size_t maxBytes) {
    // The caller holds m_mutex and has checked that m_buffered is above 0. With maxBytes 100,
    // chunks of 60 and 50 give the 60 alone, moved, since 110 is too many. Chunks of 60, 30 and 50
    // are copied into 100 bytes, which leaves m_frontOffset at 10 and m_buffered at 40.
    std::vector<std::uint8_t> out;
    auto& front = m_chunks.front();
    if (m_frontOffset == 0 && front.size() <= maxBytes &&
        (m_chunks.size() == 1 || front.size() + m_chunks[1].size() > maxBytes)) {
        out = std::move(front); // the common case: hand the chunk over without copying it
        m_chunks.pop_front();
    } else {
        out.reserve(std::min(maxBytes, m_buffered));
        while (out.size() < maxBytes && !m_chunks.empty()) {
            auto& chunk = m_chunks.front();
            std::size_t take = std::min(maxBytes - out.size(), chunk.size() - m_frontOffset);
            out.insert(out.end(), chunk.begin() + static_cast<std::ptrdiff_t>(m_frontOffset),
                       chunk.begin() + static_cast<std::ptrdiff_t>(m_frontOffset + take));
            m_frontOffset += take;
            if (m_frontOffset == chunk.size()) {
                m_chunks.pop_front();
                m_frontOffset = 0;
            }
        }
    }
    m_buffered -= out.size();
    return out;
}

// The caller holds m_mutex and posts the returned job after releasing it; an empty function means
// there is nothing to deliver yet. Buffered bytes go before the end or an error, so a connection
// lost after 1000 bytes still hands those over first.
std::function<void()> HttpTransfer::ServePendingReadLocked() {
    if (!m_pendingRead) return {};
    if (m_buffered > 0) {
        auto read = std::move(*m_pendingRead);
        m_pendingRead.reset();
        auto bytes = TakeLocked(read.maxBytes);
        return [callback = std::move(read.callback), bytes = std::move(bytes)]() mutable {
            callback(std::move(bytes), std::string(), false);
        };
    }
    if (m_finished) {
        auto read = std::move(*m_pendingRead);
        m_pendingRead.reset();
        std::string error = m_finalError;
        // The callback gets bytes, error text and an end flag: success gives no bytes, empty text
        // and true; a failure gives no bytes, the text and false.
        return [callback = std::move(read.callback), error]() mutable {
            callback({}, error, error.empty());
        };
    }
    return {};
}

void HttpTransfer::Read(std::size_t maxBytes, ReadCallback callback) {
    if (!callback) return;
    // A read of 0 bytes would answer with no data, no error and no end, and make no progress.
    if (maxBytes == 0) maxBytes = 1;
    std::function<void()> job;
    bool resume = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // After an Abort the callback is never called.
        if (m_aborted) return;
        if (m_pendingRead) {
            job = [callback = std::move(callback)] { callback({}, "A read is already pending on this response", false); };
        } else {
            m_pendingRead = PendingRead{maxBytes, std::move(callback)};
            job = ServePendingReadLocked();
            // Tested after the read took its bytes, so the count is what remains.
            // m_resumeRequested keeps further reads from asking again until TakeResumeRequest
            // clears it.
            if (m_paused && !m_resumeRequested && m_buffered < LOW_WATER) {
                m_resumeRequested = true;
                resume = true;
            }
        }
    }
    if (resume) HttpClientLoop::Shared().Resume(shared_from_this());
    if (job) Deliver(std::move(job));
}

// Gives true once per request and clears m_paused, so that OnBody can pause again. A request left
// from before an Abort is cleared but answered false.
bool HttpTransfer::TakeResumeRequest() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_resumeRequested) return false;
    m_resumeRequested = false;
    if (!m_paused || m_aborted) return false;
    m_paused = false;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The I/O thread

CURL* HttpTransfer::OpenHandle(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_aborted) {
            error = "aborted";
            return nullptr;
        }
    }
    CURL* h = m_curl.Open(m_currentUrl, "http,https");
    if (!h) {
        error = "Out of memory for a new connection";
        return nullptr;
    }
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L); // redirects are followed here, so each hop is seen
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpTransfer::HeaderCallback);
    // curl keeps a bare pointer to this object, so the handle must close before the object goes;
    // the destructor does that.
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpTransfer::WriteCallback);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    if (!m_options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, m_options.caFile.c_str());
    // This limits connecting alone, on each hop; ResponseDeadline covers the wait for the headers,
    // and no limit is set here for the body. curl reads the option as a long, hence the cast.
    if (m_options.timeout.count() > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.timeout.count()));
    if (!m_options.keepAlive) {
        // The first option closes the connection after use, the second ignores pooled ones at the
        // start.
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    }
    m_curl.SetMethod(m_options.method, m_options.body, true);
    m_curl.SetHeaders(m_options.headers);
    return h;
}

void HttpTransfer::CloseHandle() { m_curl.Close(); }

std::optional<std::chrono::steady_clock::time_point> HttpTransfer::ResponseDeadline() const {
    if (m_headersDone || m_options.timeout.count() <= 0) return {};
    // Redirects do not restart m_began: with a 5000 ms timeout, a redirect that took 3000 ms
    // leaves 2000 ms for the next hop. Once the headers are in, there is no deadline.
    return m_began + m_options.timeout;
}

size_t HttpTransfer::HeaderCallback(char* data, size_t size, size_t count, void* user) {
    return static_cast<HttpTransfer*>(user)->OnHeaderLine(data, size * count);
}

size_t HttpTransfer::WriteCallback(char* data, size_t size, size_t count, void* user) {
    return static_cast<HttpTransfer*>(user)->OnBody(data, size * count);
}

// curl passes one whole line, without a terminator, and fails the transfer if the returned count
// differs from size.
size_t HttpTransfer::OnHeaderLine(const char* data, size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer begins (after a 100 Continue or on each hop): forget the previous one's fields.
        m_building.Clear();
        m_status = 0;
        m_reason.clear();
        auto firstSpace = line.find(' ');
        if (firstSpace != std::string::npos) {
            // "HTTP/1.1 404 Not Found" gives 404 and "Not Found"; "HTTP/1.1 200" leaves the reason
            // empty.
            m_status = std::atoi(line.c_str() + firstSpace + 1);
            auto secondSpace = line.find(' ', firstSpace + 1);
            if (secondSpace != std::string::npos) m_reason = line.substr(secondSpace + 1);
        }
        return size;
    }
    if (line.empty()) {
        if (m_status >= 100 && m_status < 200) return size;
        // A redirect for another method, or one without Location, reaches the caller as an
        // ordinary answer.
        bool redirect = IsRedirectStatus(m_status) && m_building.Has("Location") && m_options.allowAutoRedirect &&
                        (m_options.method == "GET" || m_options.method == "HEAD");
        if (redirect) {
            // With a limit of 5, five redirects are followed and the sixth fails.
            if (m_redirectCount >= m_options.maximumRedirects) {
                m_tooManyRedirects = true;
                return 0; // ends the exchange; OnDone reports it
            }
            m_redirecting = true;
            return size;
        }
        OnHeadersComplete();
        return size;
    }
    if (line[0] == ' ' || line[0] == '\t') {
        // An obsolete folded continuation line belongs to the previous field.
        std::string folded(1, ' ');
        folded += Trim(line);
        m_building.AppendToLast(folded);
        return size;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) return size; // not a field: ignored, as lenient clients do
    // Only the first colon splits: "Host: a:80" gives "Host" and "a:80". Add drops a field with an
    // invalid name or value.
    m_building.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return size;
}

void HttpTransfer::OnHeadersComplete() {
    m_headersDone = true;
    ResponseCallback callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = std::move(m_responseCallback);
        m_responseCallback = nullptr;
    }
    if (!callback) return;
    std::shared_ptr<HttpClientResponse> response(new HttpClientResponse(shared_from_this()));
    response->m_status = m_status;
    response->m_reason = m_reason;
    response->m_headers = m_building;
    response->m_contentLength = ParseContentLength(m_building);
    if (m_building.Has("Last-Modified")) response->m_lastModified = HttpDate::Parse(Trim(m_building.Get("Last-Modified")));
    response->m_responseUri = m_currentUrl;
    Deliver([callback = std::move(callback), response = std::move(response)]() mutable {
        callback(std::move(response));
    });
}

size_t HttpTransfer::OnBody(const char* data, size_t size) {
    if (m_redirecting || !m_headersDone) return size; // the body of a hop being followed
    std::function<void()> job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_aborted) return size; // the loop drops the handle on its next turn
        // Tested before storing, so the buffer can pass HIGH_WATER by up to one callback's data.
        if (m_buffered >= HIGH_WATER) {
            // curl keeps these bytes and hands them in again once the loop resumes the handle.
            m_paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        m_chunks.emplace_back(reinterpret_cast<const std::uint8_t*>(data),
                              reinterpret_cast<const std::uint8_t*>(data) + size);
        m_buffered += size;
        // A read waits only while the buffer is empty, so new bytes go straight to it.
        job = ServePendingReadLocked();
    }
    if (job) Deliver(std::move(job));
    return size;
}

HttpTransfer::Outcome HttpTransfer::OnDone(CURLcode code) {
    if (m_redirecting && code == CURLE_OK) {
        char* location = nullptr;
        // curl gives the Location resolved against the current address, so "/b" keeps the host.
        // The text belongs to the handle and is copied before the handle is changed.
        curl_easy_getinfo(m_curl.Get(), CURLINFO_REDIRECT_URL, &location);
        if (location && *location) {
            m_currentUrl = location;
            ++m_redirectCount;
            // m_headersDone is still false here, so with these resets the next hop's headers are
            // handled like the first's.
            m_redirecting = false;
            m_building.Clear();
            m_status = 0;
            m_reason.clear();
            m_curl.ClearError();
            curl_easy_setopt(m_curl.Get(), CURLOPT_URL, m_currentUrl.c_str());
            return Outcome::FollowRedirect;
        }
        FailResponse(HttpClientError::ProtocolViolation, "The server redirected to an address that cannot be used");
        return Outcome::Finished;
    }
    // Comes before Describe, since the code here is only the write error that OnHeaderLine caused
    // by returning 0.
    if (m_tooManyRedirects) {
        FailResponse(HttpClientError::TooManyRedirects,
                     "Too many automatic redirections were attempted (limit " +
                         std::to_string(m_options.maximumRedirects) + ")");
        return Outcome::Finished;
    }
    HttpClientError error = HttpClientError::None;
    std::string text;
    if (code != CURLE_OK) Describe(code, error, text);
    // No response went out yet, so the failure is delivered as one. Later failures reach the
    // caller through reads, as text alone: error is not used then.
    if (!m_headersDone) {
        if (code == CURLE_OK) {
            error = HttpClientError::ProtocolViolation;
            text = "The server sent no HTTP response";
        }
        FailResponse(error, text);
        return Outcome::Finished;
    }
    std::function<void()> job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        // Empty text marks success; ServePendingReadLocked then reports the end once the remaining
        // chunks are read.
        m_finalError = text;
        job = ServePendingReadLocked();
    }
    if (job) Deliver(std::move(job));
    return Outcome::Finished;
}

void HttpTransfer::OnResponseTimeout() {
    FailResponse(HttpClientError::Timeout, "The operation has timed out: no response within " +
                                               std::to_string(m_options.timeout.count()) + " ms");
}

void HttpTransfer::Describe(CURLcode code, HttpClientError& error, std::string& text) const {
    std::string detail = m_curl.ErrorText(code);
    long osError = 0;
    if (m_curl.Get()) curl_easy_getinfo(m_curl.Get(), CURLINFO_OS_ERRNO, &osError);
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        error = HttpClientError::InvalidRequest;
        text = "Invalid address: " + detail;
        return;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        error = HttpClientError::NameResolutionFailure;
        text = "The remote name could not be resolved: " + detail;
        return;
    case CURLE_COULDNT_CONNECT:
        // curl has one code for every failed connection; the system error tells a refusal from,
        // say, an unreachable network.
        if (osError == ECONNREFUSED) {
            error = HttpClientError::ConnectionRefused;
            text = "Connection refused: " + detail;
        } else {
            error = HttpClientError::ConnectFailure;
            text = "Unable to connect to the remote server: " + detail;
        }
        return;
    case CURLE_OPERATION_TIMEDOUT:
        error = HttpClientError::Timeout;
        text = "The operation has timed out: " + detail;
        return;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        error = HttpClientError::TlsFailure;
        text = "TLS failure: " + detail;
        return;
    // curl reports a partial file when fewer bytes came than Content-Length announced, and
    // got-nothing when the server closed without sending a byte.
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        error = HttpClientError::ConnectionClosed;
        text = "The connection was closed before the answer was complete: " + detail;
        return;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        error = HttpClientError::ProtocolViolation;
        text = "The server's answer is not valid HTTP: " + detail;
        return;
    default:
        error = HttpClientError::Unknown;
        text = detail;
        return;
    }
}

} // namespace engine
