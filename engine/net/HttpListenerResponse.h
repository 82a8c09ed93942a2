#pragma once
// The answer a handler or a polling caller gives to an HttpListener request.
#include <string>

#include "engine/net/HttpHeaders.h"

namespace engine {

struct HttpListenerResponse {
    int status = 200;
    HttpHeaders headers;
    std::string body;
    // Sent as Content-Type unless the headers already carry one; empty sends none.
    std::string contentType = "text/plain; charset=utf-8";

    static HttpListenerResponse Make(int status, std::string body, std::string contentType = "text/plain; charset=utf-8") {
        HttpListenerResponse response;
        response.status = status;
        response.body = std::move(body);
        response.contentType = std::move(contentType);
        return response;
    }
};

} // namespace engine
