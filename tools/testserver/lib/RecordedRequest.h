#pragma once
// A request as the test server received it, for tests to inspect.
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testserver {

struct RecordedRequest {
    std::string method;
    std::string path;  // decoded, without the query
    std::string query; // the raw query text after "?", empty when none
    std::multimap<std::string, std::string> params;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;
    std::chrono::steady_clock::time_point receivedAt;

    // Case-insensitive; the empty text when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
    std::string Param(const std::string& name) const;
};

} // namespace testserver
