#pragma once
// A request as an HttpListener's handlers and polling callers see it.
#include <map>
#include <string>
#include <vector>

#include "engine/net/HttpHeaders.h"

namespace engine {

// One part of a multipart/form-data body (RFC 7578), with its bytes as sent.
struct HttpListenerFormPart {
    std::string name;        // from the part's Content-Disposition
    std::string filename;    // from the same header; empty when none was given
    std::string contentType; // the part's Content-Type; empty when it carried none
    std::string content;
};

struct HttpListenerRequest {
    std::string method;
    std::string path;      // URL-decoded, without the query
    std::string rawTarget; // as sent: path and query, still encoded
    std::multimap<std::string, std::string> query; // decoded names and values
    HttpHeaders headers;
    std::string body; // empty for multipart/form-data, which arrives parsed into formParts
    std::vector<HttpListenerFormPart> formParts; // ordered by name, parts of one name as sent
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
