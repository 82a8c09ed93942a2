#pragma once
// Scratch folders, fixture paths and small file helpers shared by the test programs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace test_support {

// A fresh folder under the temp directory, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("engine-" + tag + "-XXXXXX")).string();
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

// tests/fixtures/<folder>/<name> of the source tree (PROJECT_SOURCE_DIR is set by CTest).
inline std::filesystem::path FixturePath(const std::string& folder, const std::string& name) {
    const char* root = std::getenv("PROJECT_SOURCE_DIR");
    std::filesystem::path base = root ? std::filesystem::path(root)
                                      : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return base / "tests" / "fixtures" / folder / name;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace test_support
