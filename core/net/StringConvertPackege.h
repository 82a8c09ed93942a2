#pragma once
// Text conversions for packages whose fields arrive as text. Surrounding white space and a leading sign are
// accepted; text that is not a number (or a bool) raises std::invalid_argument, a number that does not fit the
// type raises std::out_of_range.
#include <cstdint>
#include <string>

#include "core/net/INetPackage.h"

class StringConvertPackege : public INetPackage {
protected:
    static std::string To_string(const std::string& text);
    static double To_double(const std::string& text);
    static float To_float(const std::string& text);
    // "true" or "false" in any letter case.
    static bool To_bool(const std::string& text);
    static std::uint8_t To_byte(const std::string& text);
    static std::int64_t To_long(const std::string& text);
    static std::int32_t To_int(const std::string& text);
};
