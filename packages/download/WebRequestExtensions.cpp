/*
 * Turns the outcome of a request into either a response or an exception. The blocking form is
 * built on the asynchronous one: it starts the request, sleeps until the callback delivers, then
 * passes the result through the same check.
 */
#include "packages/download/WebRequestExtensions.h"

#include <condition_variable>
#include <mutex>

#include "engine/net/HttpClientRequest.h"
#include "engine/net/HttpClientResponse.h"

std::shared_ptr<engine::HttpClientResponse> WebRequestExtensions::BetterEndGetResponse(
    const std::shared_ptr<engine::HttpClientRequest>& /*request*/, std::shared_ptr<engine::HttpClientResponse> result) {
    // A null result carries no error code to pass on, so it is reported as Unknown.
    if (!result) throw WebRequestException(engine::HttpClientError::Unknown, "The request ended without a response");
    // A status of any kind is an answer; only a request that got none is an error.
    if (result->Failed()) throw WebRequestException(result->Error(), result->ErrorText());
    return result;
}

std::shared_ptr<engine::HttpClientResponse> WebRequestExtensions::BetterGetResponse(
    const std::shared_ptr<engine::HttpClientRequest>& request) {
    struct Wait {
        std::mutex mutex;
        std::condition_variable done;
        bool arrived = false;
        std::shared_ptr<engine::HttpClientResponse> response;
    };
    // Shared with the callback, which may still run after this function has stopped waiting for an
    // aborted request.
    auto wait = std::make_shared<Wait>();
    if (!request->BeginGetResponse([wait](std::shared_ptr<engine::HttpClientResponse> response) {
            std::lock_guard<std::mutex> lock(wait->mutex);
            wait->response = std::move(response);
            wait->arrived = true;
            wait->done.notify_all();
        }))
        throw WebRequestException(engine::HttpClientError::InvalidRequest, "The request was already started");
    std::unique_lock<std::mutex> lock(wait->mutex);
    // The flag is set under the mutex, so a response that comes before the wait starts is not
    // missed. After an abort without a response, wait->response is null and the check below
    // throws.
    wait->done.wait(lock, [&] { return wait->arrived || request->IsAborted(); });
    return BetterEndGetResponse(request, wait->response);
}
