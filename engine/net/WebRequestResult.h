#pragma once
// How an engine web request ended.
namespace engine {

enum class WebRequestResult {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,     // no answer: refused, unresolved, timed out, TLS, redirect limit, body cut short, aborted
    ProtocolError = 3,       // an answer with HTTP status 400 or above
    DataProcessingError = 4, // the answer came but could not be turned into what was asked for (a texture)
};

const char* WebRequestResultName(WebRequestResult result);

} // namespace engine
