#pragma once
// Reading and writing standard zip archives (deflate).
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct ZipEntry {
    std::string name; // as stored: "/" separates folders, a trailing "/" marks a folder entry
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;
    std::time_t modified = 0;
    bool isDirectory = false;
};

struct ZipWriteOptions {
    int compressionLevel = 9;                // deflate level 1..9
    std::optional<std::time_t> modifiedTime; // every entry's time stamp; none: the time of writing
};

class ZipArchive {
public:
    static std::optional<ZipArchive> OpenFile(const std::filesystem::path& path, std::string* error = nullptr);
    static std::optional<ZipArchive> OpenBytes(std::string bytes, std::string* error = nullptr);

    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;
    ~ZipArchive();

    const std::vector<ZipEntry>& Entries() const;
    const ZipEntry* Find(std::string_view name) const;
    // The entry's bytes, checked against its CRC; nullopt for a folder entry or a damaged one.
    std::optional<std::string> Read(std::string_view name, std::string* error = nullptr) const;
    std::optional<std::string> Read(const ZipEntry& entry, std::string* error = nullptr) const;

    // Writes every entry under the folder (created when missing), streaming each through an atomic file
    // write. Every name is checked first: one that would land outside the folder (absolute, "..", a drive
    // letter, "\" used as a separator to climb out) fails the whole extraction before anything is written,
    // and no write ever goes through a symbolic link found inside the folder. Files already extracted when a
    // later entry fails to read or write stay in place.
    bool ExtractAll(const std::filesystem::path& targetFolder, std::string* error = nullptr) const;

    // Every regular file under the folder, in name order, named by its relative path with "/" separators
    // (folders get no entry). The zip file is replaced atomically.
    static bool CreateFromFolder(const std::filesystem::path& folder, const std::filesystem::path& zipPath,
                                 std::string* error = nullptr, const ZipWriteOptions& options = {});
    // (name, bytes) pairs in the given order; a name ending in "/" makes a folder entry.
    using Contents = std::vector<std::pair<std::string, std::string>>;
    static bool CreateFromEntries(const Contents& entries, const std::filesystem::path& zipPath,
                                  std::string* error = nullptr, const ZipWriteOptions& options = {});
    static std::optional<std::string> CreateInMemory(const Contents& entries, std::string* error = nullptr,
                                                     const ZipWriteOptions& options = {});

private:
    struct State;
    explicit ZipArchive(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace engine
