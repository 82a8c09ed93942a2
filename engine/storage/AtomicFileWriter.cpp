/*
 * Carries one temp file through Open, any number of Write calls and then Commit or Abort. The
 * state is m_fd, which is open while writing, and m_tempPath, which names the file still to be
 * cleaned up. The first failure latches in m_failed, after which Write and Commit refuse until
 * Open starts afresh. The destructor runs Abort, so leaving early drops the temp file.
 */
#include "engine/storage/AtomicFileWriter.h"

#include "engine/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

std::string ErrnoText(const std::string& what, const std::filesystem::path& path, int code) {
    return what + " " + path.string() + ": " + std::strerror(code);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : m_target(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

bool AtomicFileWriter::Fail(std::string text) {
    // Later failures are often consequences of the first, so only the first text is kept. The
    // false result lets callers report and return in one statement.
    if (!m_failed) {
        m_failed = true;
        m_error = std::move(text);
    }
    return false;
}

bool AtomicFileWriter::Open(std::string* error) {
    // Reopening first drops the temp file of an unfinished earlier round, then clears the latched
    // failure.
    Abort();
    m_failed = false;
    m_error.clear();
    if (m_target.empty() || !m_target.has_filename()) {
        Fail("not a file path: '" + m_target.string() + "'");
        if (error) *error = m_error;
        return false;
    }
    std::filesystem::path folder = m_target.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Fail("cannot create folder " + folder.string() + ": " + ec.message());
            if (error) *error = m_error;
            return false;
        }
    }
    // A name that already exists (a stale temp file of the same pid after a restart) is skipped.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        m_tempPath = AtomicFile::TempPathFor(m_target);
        m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash is worth another try; an error such as a denied permission would
        // repeat with each new name.
        if (m_fd < 0 && errno != EEXIST) break;
    }
    if (m_fd < 0) {
        Fail(ErrnoText("cannot create", m_tempPath, errno));
        m_tempPath.clear();
        if (error) *error = m_error;
        return false;
    }
    // A replaced file keeps its permissions.
    struct stat st {};
    // The mode given to open is cut down by the umask, so the old mode is set explicitly. The mask
    // 07777 keeps the permission bits and drops the file type.
    if (::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(m_fd, st.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (m_failed) return false;
    if (m_fd < 0) return Fail("write to " + m_target.string() + " before it was opened");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(ErrnoText("cannot write", m_tempPath, errno));
        // write may take fewer bytes than asked, so the loop moves on by what was taken and offers
        // the rest again.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit(std::string* error) {
    auto failed = [&](std::string text) {
        Fail(std::move(text));
        if (error) *error = m_error;
        Abort();
        return false;
    };
    if (m_failed) return failed(m_error);
    if (m_fd < 0) return failed("commit of " + m_target.string() + " before it was opened");
    if (::fsync(m_fd) != 0) return failed(ErrnoText("cannot flush", m_tempPath, errno));
    int fd = m_fd;
    // Forgotten before the close, so that Abort cannot close the same descriptor number a second
    // time if the close fails.
    m_fd = -1;
    if (::close(fd) != 0) {
        m_fd = -1;
        return failed(ErrnoText("cannot close", m_tempPath, errno));
    }
    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        return failed(ErrnoText("cannot replace", m_target, errno));
    // After the rename the temp name is no longer ours; clearing it leaves the destructor's Abort
    // nothing to unlink.
    m_tempPath.clear();
    AtomicFile::SyncFolder(m_target.parent_path());
    return true;
}

void AtomicFileWriter::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

} // namespace engine
