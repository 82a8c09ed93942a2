#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Whitespace between groups is skipped; anything else outside the alphabet, a length that is not a
    // multiple of four or misplaced padding gives nullopt.
    static std::optional<std::string> Decode(std::string_view text);
};

} // namespace engine
