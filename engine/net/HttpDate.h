#pragma once
// HTTP dates (RFC 9110, 5.6.7): written as IMF-fixdate, read in all three historical forms.
#include <chrono>
#include <optional>
#include <string>

namespace engine {

class HttpDate {
public:
    // Seconds precision covers every HTTP date, and sys_seconds reaches year 1, which callers use as "older than
    // anything".
    static std::string Format(std::chrono::sys_seconds time);
    // IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850 ("Sunday, 06-Nov-94 08:49:37 GMT") and asctime
    // ("Sun Nov  6 08:49:37 1994"); none for anything else.
    static std::optional<std::chrono::sys_seconds> Parse(const std::string& text);
};

} // namespace engine
