#pragma once
// A request as an HttpListener's handlers and polling callers see it.
#include <map>
#include <string>

#include "engine/net/HttpHeaders.h"

namespace engine {

struct HttpListenerRequest {
    std::string method;
    std::string path;      // URL-decoded, without the query
    std::string rawTarget; // as sent: path and query, still encoded
    std::multimap<std::string, std::string> query; // decoded names and values
    HttpHeaders headers;
    std::string body;
    std::string remoteAddress;
    int remotePort = 0;
    int localPort = 0;

    std::string QueryValue(const std::string& name) const {
        auto it = query.find(name);
        return it == query.end() ? std::string() : it->second;
    }
    bool HasQuery(const std::string& name) const { return query.count(name) > 0; }
    std::string Header(const std::string& name) const { return headers.GetJoined(name); }
};

} // namespace engine
