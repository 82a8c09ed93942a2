/*
 * Converts a 128-bit hash to and from hexadecimal text, high digit of each byte first.
 */
#include "engine/assets/Hash128.h"

namespace engine {

bool Hash128::isValid() const {
    for (uint8_t b : bytes)
        if (b != 0) return true;
    return false;
}

std::string Hash128::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xf]);
    }
    return out;
}

Hash128 Hash128::Parse(std::string_view text) {
    // Gives -1 for a character that is no hexadecimal digit.
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Hash128 h;
    if (text.size() != 32) return h;
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = nibble(text[2 * i]);
        int lo = nibble(text[2 * i + 1]);
        // Returns a fresh zero hash, since h may already hold some parsed bytes.
        if (hi < 0 || lo < 0) return Hash128();
        // "a3" gives 10 << 4 | 3, which is 163.
        h.bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return h;
}

} // namespace engine
