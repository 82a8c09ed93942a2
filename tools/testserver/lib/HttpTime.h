#pragma once
// HTTP dates for the test server: written as IMF-fixdate, read from IMF-fixdate.
#include <chrono>
#include <optional>
#include <string>

namespace testserver {

class HttpTime {
public:
    static std::string Format(std::chrono::sys_seconds time);
    static std::optional<std::chrono::sys_seconds> Parse(const std::string& text);
};

} // namespace testserver
