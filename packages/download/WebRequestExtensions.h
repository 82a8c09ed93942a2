#pragma once
// Completing an HTTP request so that an error status is an answer, not a failure: a 4xx or 5xx response is
// returned like any other; only a request that got no answer at all (refused, timed out, certificate
// rejected, ...) raises WebRequestException.
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/net/HttpClientError.h"

namespace engine {
class HttpClientRequest;
class HttpClientResponse;
} // namespace engine

class WebRequestException : public std::runtime_error {
public:
    WebRequestException(engine::HttpClientError status, const std::string& message)
        : std::runtime_error(message), m_status(status) {}
    engine::HttpClientError Status() const { return m_status; }

private:
    engine::HttpClientError m_status;
};

class WebRequestExtensions {
public:
    // The completion of an asynchronous request: the response, or WebRequestException when it holds none.
    static std::shared_ptr<engine::HttpClientResponse> BetterEndGetResponse(
        const std::shared_ptr<engine::HttpClientRequest>& request, std::shared_ptr<engine::HttpClientResponse> result);
    // The blocking form: starts the request and waits for its response on the calling thread.
    static std::shared_ptr<engine::HttpClientResponse> BetterGetResponse(
        const std::shared_ptr<engine::HttpClientRequest>& request);
};
