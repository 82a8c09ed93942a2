#pragma once
// Misbehaviour the test server applies to every request under a path prefix (files and routes alike).
#include <chrono>
#include <cstddef>
#include <optional>

namespace testserver {

enum class BodyFraming {
    ContentLength,  // the normal answer
    Chunked,        // no Content-Length, chunked transfer coding
    CloseDelimited, // no Content-Length, the end of the body is the end of the connection
};

struct TestFault {
    // Sends this many body bytes, then closes the connection.
    std::optional<std::size_t> cutAfterBytes{};
    // Waits this long before the first byte of the answer.
    std::chrono::milliseconds delay{0};
    // Answers this status (with a short text body) instead of the content.
    std::optional<int> status{};
    BodyFraming framing = BodyFraming::ContentLength;
    // Files under the prefix report (and compare If-Modified-Since with) this time instead of their own.
    std::optional<std::chrono::sys_seconds> lastModified{};
    // Redirects this many times (through /_hop/N/...) before the content is served.
    int redirectHops = 0;
    int redirectStatus = 302;
    // Sends this many body bytes, then nothing more (the connection stays open) for stallFor or until the
    // server stops, then closes the connection.
    std::optional<std::size_t> stallAfterBytes{};
    std::chrono::milliseconds stallFor{std::chrono::seconds(30)};
};

} // namespace testserver
