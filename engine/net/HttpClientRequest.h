#pragma once
// The platform HTTP client: one asynchronous request, its response at once and its body in streamed reads.
//
//   auto request = HttpClientRequest::Create(url);
//   request->AddRange(1000);
//   request->BeginGetResponse([](std::shared_ptr<HttpClientResponse> response) {
//       // pool thread; then response->BeginRead(...) chunk by chunk
//   });
//
// Threads: completions run on engine::ThreadPool::Shared(), never on the caller's thread and never inside
// BeginGetResponse or BeginRead; no lock of the client is held while they run, so a callback may take its own
// locks and call back into the request. Abort() closes the request for good: a completion that had not started
// when Abort returned never starts, and a late answer of the aborted exchange is dropped.
// TLS: the server certificate is validated against the system's CA store (chain, validity, host name).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpClientResponse.h"
#include "engine/net/HttpHeaders.h"

namespace engine {

class HttpTransfer;

class HttpClientRequest {
public:
    using ResponseCallback = std::function<void(std::shared_ptr<HttpClientResponse> response)>;

    static constexpr int DEFAULT_MAXIMUM_REDIRECTS = 50;

    static std::shared_ptr<HttpClientRequest> Create(const std::string& url);
    ~HttpClientRequest();
    HttpClientRequest(const HttpClientRequest&) = delete;
    HttpClientRequest& operator=(const HttpClientRequest&) = delete;

    // Settings; they are read when BeginGetResponse is called.
    std::string url;
    std::string method = "GET";
    std::string body; // sent for POST, PUT and the like
    // The wait for the response (connecting, TLS, redirects, up to the headers); 0 = no limit. Reading the
    // body has no time limit of its own.
    std::chrono::milliseconds timeout{100000};
    bool keepAlive = true;
    // Redirects are followed for GET and HEAD only; other methods get the 3xx as their answer.
    bool allowAutoRedirect = true;
    int maximumRedirects = DEFAULT_MAXIMUM_REDIRECTS;
    // Sent as an HTTP date when set.
    std::optional<std::chrono::sys_seconds> ifModifiedSince;
    // When set, server certificates are checked against this CA file instead of the system store.
    std::string caFile;

    // False (and nothing set) for a name or value that is not valid in a header.
    bool SetHeader(const std::string& name, const std::string& value);
    const HttpHeaders& Headers() const { return m_headers; }
    // "bytes=from-" (a negative from asks for the last -from bytes) and "bytes=from-to"; several calls make a
    // list of ranges.
    void AddRange(std::int64_t from);
    void AddRange(std::int64_t from, std::int64_t to);

    // Starts the exchange; false when it was already started (nothing else happens then).
    bool BeginGetResponse(ResponseCallback callback);
    void Abort();
    bool IsAborted() const;

private:
    explicit HttpClientRequest(std::string address) : url(std::move(address)) {}

    HttpHeaders m_headers;
    std::vector<std::string> m_ranges;
    mutable std::mutex m_mutex;
    std::shared_ptr<HttpTransfer> m_transfer;
    bool m_abortedBeforeStart = false;
};

} // namespace engine
