#pragma once
// Fetching an address on the spot, for the readers that must answer at once: the main thread waits for the
// request (real time, not the frame clock, which does not move while it waits).
#include <chrono>
#include <optional>
#include <string>

class ZNUtilsFetch {
public:
    // The body of a successful answer; nullopt (and the reason in error) on failure or when it does not
    // arrive within the limit, in which case the request is abandoned.
    static std::optional<std::string> Now(const std::string& url, std::chrono::milliseconds limit,
                                          std::string* error = nullptr);
    // Whether the text names an address rather than a file.
    static bool IsAddress(const std::string& path) { return path.find("://") != std::string::npos; }
};
