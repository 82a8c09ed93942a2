#pragma once
// Streams bytes into a temp file beside the target and only replaces the target on Commit, so a reader
// (or a crash) sees either the whole old file or the whole new one, never a half-written mix.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter(); // an uncommitted writer removes its temp file
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the missing parent folders and a uniquely named temp file in the target's folder.
    bool Open(std::string* error = nullptr);
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes and fsyncs the temp file, renames it over the target and fsyncs the folder.
    bool Commit(std::string* error = nullptr);
    // Drops the temp file; the target stays as it was.
    void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    const std::filesystem::path& Target() const { return m_target; }
    const std::filesystem::path& TempPath() const { return m_tempPath; }
    // The first failure seen by Open, Write or Commit.
    const std::string& Error() const { return m_error; }

private:
    bool Fail(std::string text);

    std::filesystem::path m_target;
    std::filesystem::path m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    std::string m_error;
};

} // namespace engine
