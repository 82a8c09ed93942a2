/*
 * Replaces whole files through a temp file in the target's own folder, which keeps the final
 * rename inside one directory. Write hands its bytes to an AtomicFileWriter, which takes its temp
 * names from TempPathFor and ends with SyncFolder. Replace runs the same flush, rename and folder
 * flush on a file that something else has already written. Read shares nothing with them and pulls
 * a regular file into memory.
 */
#include "engine/storage/AtomicFile.h"

#include "engine/storage/AtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path, int code) {
    return what + " " + path.string() + ": " + std::strerror(code);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

} // namespace

std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    // Hidden so that folder listings made meanwhile skip it; the pid, counter and salt keep names apart
    // across threads and processes writing beside the same target.
    std::string name(".");
    name += target.filename().string();
    name += ".tmp-";
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    name += '-';
    name += std::to_string(salt);
    return target.parent_path() / name;
}

void AtomicFile::SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which here means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some file systems refuse a folder fsync; the rename itself has happened either way
    ::close(fd);
}

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    AtomicFileWriter writer(target);
    if (!writer.Open(error)) return false;
    if (!writer.Write(bytes)) {
        // Open and Commit fill `error` themselves, but the writer's Write only records its
        // failure, so the text is copied here. Returning then lets the writer's destructor remove
        // the temp file.
        SetError(error, writer.Error());
        return false;
    }
    return writer.Commit(error);
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Asking the open descriptor rather than the path makes the check and the reads below concern
    // the same file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The size is only a hint for the allocation; the loop reads to the real end even if the file
    // grows or shrinks meanwhile.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

bool AtomicFile::Replace(const std::filesystem::path& written, const std::filesystem::path& target,
                         std::string* error) {
    int fd = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", written, errno));
        ::unlink(written.c_str());
        return false;
    }
    if (::fsync(fd) != 0) {
        // Kept before close and unlink, since either may overwrite errno.
        int code = errno;
        ::close(fd);
        ::unlink(written.c_str());
        SetError(error, ErrnoText("cannot flush", written, code));
        return false;
    }
    ::close(fd);
    // The rename comes after the fsync: in the other order a crash could leave the target's name
    // on data that never reached the disk.
    if (::rename(written.c_str(), target.c_str()) != 0) {
        int code = errno;
        ::unlink(written.c_str());
        SetError(error, ErrnoText("cannot replace", target, code));
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

} // namespace engine
