#include "packages/download/WebRequestExtensions.h"

#include "engine/net/HttpClientRequest.h"
#include "engine/net/HttpClientResponse.h"

std::shared_ptr<engine::HttpClientResponse> WebRequestExtensions::BetterEndGetResponse(
    const std::shared_ptr<engine::HttpClientRequest>&, std::shared_ptr<engine::HttpClientResponse> result) {
    return result;
}
std::shared_ptr<engine::HttpClientResponse> WebRequestExtensions::BetterGetResponse(
    const std::shared_ptr<engine::HttpClientRequest>&) {
    return nullptr;
}
