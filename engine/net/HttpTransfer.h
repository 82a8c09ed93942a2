#pragma once
// One exchange of the platform HTTP client. The request, its response and the client's I/O thread share it:
// the I/O thread owns the curl handle and parses the answer; callers' threads queue reads and aborts; every
// completion goes to the shared thread pool through a gate that closes for good on Abort.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "engine/net/CurlEasy.h"
#include "engine/net/HttpClientError.h"
#include "engine/net/HttpHeaders.h"

namespace engine {

class HttpClientResponse;

struct HttpTransferOptions {
    std::string url;
    std::string method = "GET";
    HttpHeaders headers; // complete: range, date and encoding fields already added
    std::string body;
    std::chrono::milliseconds timeout{0};
    bool keepAlive = true;
    bool allowAutoRedirect = true;
    int maximumRedirects = 50;
    std::string caFile;
};

class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
public:
    using ResponseCallback = std::function<void(std::shared_ptr<HttpClientResponse>)>;
    using ReadCallback =
        std::function<void(std::vector<std::uint8_t> bytes, const std::string& error, bool endOfStream)>;

    // Body bytes held for a reader before the connection is throttled, and the level that lets it go again.
    static constexpr std::size_t HIGH_WATER = 4u << 20;
    static constexpr std::size_t LOW_WATER = 1u << 20;

    HttpTransfer(HttpTransferOptions options, ResponseCallback callback);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // --- any thread ---
    void Begin();
    // Closes the gate: no callback of this exchange starts once this returns. Safe inside a callback.
    void Abort();
    bool IsAborted() const;
    void Read(std::size_t maxBytes, ReadCallback callback);
    // Answers the request's failure without touching the network (bad address and the like).
    void FailBeforeStart(HttpClientError error, const std::string& text);

    // --- the I/O thread ---
    CURL* OpenHandle(std::string& error);
    CURL* Handle() const { return m_curl.Get(); }
    enum class Outcome { Finished, FollowRedirect };
    Outcome OnDone(CURLcode code);
    void OnResponseTimeout();
    void CloseHandle();
    // The moment the response (its headers) must have arrived by; none once it has or without a time-out.
    std::optional<std::chrono::steady_clock::time_point> ResponseDeadline() const;
    // True once, after a reader drained a throttled connection's buffer: the loop then resumes the handle.
    bool TakeResumeRequest();

private:
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* user);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* user);

    size_t OnHeaderLine(const char* data, size_t size);
    size_t OnBody(const char* data, size_t size);
    void OnHeadersComplete();
    void FailResponse(HttpClientError error, const std::string& text);
    void Describe(CURLcode code, HttpClientError& error, std::string& text) const;
    // Must be called with m_mutex held; answers a job that delivers the pending read, or none.
    std::function<void()> ServePendingReadLocked();
    std::vector<std::uint8_t> TakeLocked(std::size_t maxBytes);
    void Deliver(std::function<void()> job);

    const HttpTransferOptions m_options;

    // The I/O thread's own state.
    CurlEasy m_curl;
    std::string m_currentUrl;
    int m_redirectCount = 0;
    bool m_redirecting = false;
    bool m_tooManyRedirects = false;
    bool m_headersDone = false;
    int m_status = 0;
    std::string m_reason;
    HttpHeaders m_building;
    std::chrono::steady_clock::time_point m_began;

    // Shared, under m_mutex.
    mutable std::mutex m_mutex;
    bool m_aborted = false;
    ResponseCallback m_responseCallback;
    std::deque<std::vector<std::uint8_t>> m_chunks;
    std::size_t m_frontOffset = 0;
    std::size_t m_buffered = 0;
    bool m_paused = false;
    bool m_resumeRequested = false;
    bool m_finished = false;
    std::string m_finalError;
    struct PendingRead {
        std::size_t maxBytes;
        ReadCallback callback;
    };
    std::optional<PendingRead> m_pendingRead;
};

} // namespace engine
