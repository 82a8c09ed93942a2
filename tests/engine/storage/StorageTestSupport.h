#pragma once
// Scratch folders and fixture paths for the storage tests.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace storage_test {

// A fresh folder under the temp directory, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "engine-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::filesystem::path FixturePath(const std::string& name) {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    std::filesystem::path base = root ? std::filesystem::path(root)
                                      : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return base / "tests" / "fixtures" / "storage" / name;
}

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
