#pragma once
// A buffer of pseudo-random bytes (a 64-bit xorshift from `seed`), the same for every run.
#include <cstdint>
#include <cstring>
#include <string>

namespace benchsupport {

// `size` is a multiple of eight.
inline std::string RandomBytes(std::size_t size, std::uint64_t seed) {
    std::string bytes(size, '\0');
    std::uint64_t state = seed;
    for (std::size_t i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::memcpy(&bytes[i], &state, 8);
    }
    return bytes;
}

} // namespace benchsupport
