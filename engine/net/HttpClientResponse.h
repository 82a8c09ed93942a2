#pragma once
// The answer to a platform HTTP request: status and headers at once, the body as streamed reads.
// A 4xx or 5xx answer is a response like any other (its body is readable); a request that got no answer at all
// (refused, timed out, TLS rejected, ...) produces a response whose Failed() is true and whose status is 0.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpClientError.h"
#include "engine/net/HttpHeaders.h"

namespace engine {

class HttpTransfer;

class HttpClientResponse {
public:
    // Exactly one holds per call: bytes is not empty; error is not empty (the body broke off, e.g. the
    // connection closed before Content-Length bytes came); or endOfStream is true (the body ended normally).
    using ReadCallback =
        std::function<void(std::vector<std::uint8_t> bytes, const std::string& error, bool endOfStream)>;

    ~HttpClientResponse(); // closes the body if it is still open
    HttpClientResponse(const HttpClientResponse&) = delete;
    HttpClientResponse& operator=(const HttpClientResponse&) = delete;

    bool Failed() const { return m_error != HttpClientError::None; }
    HttpClientError Error() const { return m_error; }
    const std::string& ErrorText() const { return m_errorText; }

    int StatusCode() const { return m_status; }
    const std::string& StatusDescription() const { return m_reason; }
    const HttpHeaders& Headers() const { return m_headers; }
    std::string GetResponseHeader(const std::string& name) const { return m_headers.GetJoined(name); }
    // The Content-Length of the answer, -1 when it has none (chunked or close-delimited bodies).
    std::int64_t ContentLength() const { return m_contentLength; }
    // The Last-Modified header read as a date; none when absent or unreadable.
    std::optional<std::chrono::sys_seconds> LastModified() const { return m_lastModified; }
    // The address that answered, after redirects.
    const std::string& ResponseUri() const { return m_responseUri; }

    // Asks for the next chunk of at most maxBytes; the callback runs on a pool thread, never inside this call.
    // One read at a time: a second read while one is pending is answered with an error.
    void BeginRead(std::size_t maxBytes, ReadCallback callback);
    // Stops the body: the connection is dropped and no read callback starts after this returns.
    void Close();

private:
    friend class HttpTransfer;
    HttpClientResponse(std::shared_ptr<HttpTransfer> transfer) : m_transfer(std::move(transfer)) {}

    std::shared_ptr<HttpTransfer> m_transfer;
    HttpClientError m_error = HttpClientError::None;
    std::string m_errorText;
    int m_status = 0;
    std::string m_reason;
    HttpHeaders m_headers;
    std::int64_t m_contentLength = -1;
    std::optional<std::chrono::sys_seconds> m_lastModified;
    std::string m_responseUri;
};

} // namespace engine
