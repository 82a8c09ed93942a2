#pragma once
// A 128-bit content hash; its text form is 32 lower-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
    std::array<uint8_t, 16> bytes{};

    Hash128() = default;
    explicit Hash128(const std::array<uint8_t, 16>& b) : bytes(b) {}

    // The all-zero hash stands for "no hash".
    bool isValid() const;
    std::string ToString() const;
    // 32 hexadecimal digits of either case; anything else gives the invalid hash.
    static Hash128 Parse(std::string_view text);

    bool operator==(const Hash128&) const = default;
};

} // namespace engine
