/*
 * Formats printf-style text into a string, trying a stack buffer first, and builds the vector
 * texts on top of that.
 */
#include "engine/math/MathText.h"

#include <cstdarg>
#include <cstdio>

namespace engine::mathtext {

std::string Format(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative count means an encoding error and gives an empty string.
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    // Text of 256 characters or more lands here; the extra character holds the terminator and is
    // trimmed below.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass used up args, so the list has to be restarted.
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string Of(const Vector2& v) { return Format("(%.2f, %.2f)", v.x, v.y); }
std::string Of(const Vector3& v) { return Format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); }

} // namespace engine::mathtext
