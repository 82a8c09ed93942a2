#pragma once
// Whole-file reads and crash-safe whole-file replacement.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Writes the bytes to a temp file beside the target, fsyncs it and renames it over the target (parent
    // folders are created). On failure the old file is untouched and the temp file is gone.
    static bool Write(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);

    // The whole file, or nullopt when it is missing, not a regular file or unreadable.
    static std::optional<std::string> Read(const std::filesystem::path& path);

    // For writers that insist on producing a file by path themselves (a library that writes an archive):
    // a fresh unique name in the target's folder, not created.
    static std::filesystem::path TempPathFor(const std::filesystem::path& target);
    // Makes an already written file durable and moves it over the target (fsync, rename, fsync of the folder).
    // On failure the source is removed and the target untouched.
    static bool Replace(const std::filesystem::path& written, const std::filesystem::path& target,
                        std::string* error = nullptr);

    // Flushes a folder's entry table to disk so that a rename inside it survives a power cut.
    static void SyncFolder(const std::filesystem::path& folder);
};

} // namespace engine
