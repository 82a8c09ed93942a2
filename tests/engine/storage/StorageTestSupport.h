#pragma once
// Scratch folders and fixture paths for the storage tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tests/support/TestFiles.h"

namespace storage_test {

// Temp folders and fixture files come from the shared test helpers.
class TempFolder : public test_support::TempFolder {
public:
    TempFolder() : test_support::TempFolder("storage") {}
};

inline std::filesystem::path FixturePath(const std::string& name) { return test_support::FixturePath("storage", name); }

// Deterministic bytes that compress a little but not trivially.
inline std::string PseudoRandomBytes(std::size_t size, std::uint32_t seed = 12345) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // A small alphabet in places keeps some redundancy for the compressors to find.
        bytes[i] = static_cast<char>((i / 4096) % 2 ? state & 0x0F : state >> 24);
    }
    return bytes;
}

// Files in the folder, counted without descending.
inline std::size_t EntryCount(const std::filesystem::path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

} // namespace storage_test
