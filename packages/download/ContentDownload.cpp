/*
 * Keeps the temporary file of one download and makes an interrupted one resumable. OpenFile
 * creates the file or picks up an old one, SetWebResponse attaches the server's answer,
 * StartBodyAt cuts the file to where the body begins, and Write appends. Close then acts on state:
 * a completed file is renamed to its final name, while a failed one gets a 32-digit date trailer
 * that the next OpenFile reads back. m_position ties the steps together, as the offset of the next
 * write and the length of the data so far.
 */
#include "packages/download/ContentDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "engine/net/HttpClientResponse.h"
#include "engine/runtime/Log.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::sys_seconds;

// Ticks (100 ns) from 0001-01-01 to 1970-01-01, and the largest tick count a date may have (9999-12-31).
constexpr std::int64_t TICKS_AT_UNIX_EPOCH = 621355968000000000LL;
constexpr std::int64_t TICKS_PER_SECOND = 10000000LL;
constexpr std::int64_t MAX_TICKS = 3155378975999999999LL;

// The device's offset from UTC at the given moment, in seconds.
std::int64_t LocalOffset(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

// Reads errno, so it belongs directly after the failed call, before another one can change it.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

} // namespace

ContentDownload::ContentDownload(std::string fileFullName, std::string localName)
    : m_fileFullName(std::move(fileFullName)), m_localName(std::move(localName)) {}

// Only releases the descriptor. The temporary file stays on disk as it is; finishing or deleting
// it is up to Close or Discard.
ContentDownload::~ContentDownload() { CloseFileStream(); }

// Resetting to -1 makes repeated calls harmless. Tests elsewhere use >= 0 because 0 is a valid
// descriptor.
void ContentDownload::CloseFileStream() {
    if (m_fs >= 0) ::close(m_fs);
    m_fs = -1;
}

// Throws on failure and relies on OpenFile to catch it. MIN_DATE and a length of 0 mark that there
// is nothing to resume.
void ContentDownload::CreateNew() {
    std::string temp = tempFileFullName();
    engine::Log::Info("WebRequestDownload - OpenFile - create new file\n" + temp);
    m_fs = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fs < 0) throw std::runtime_error(ErrnoText("cannot create the file"));
    m_position = 0;
    m_lastTimeCompletedLength = 0;
    m_lastModified = MIN_DATE;
}

// Does not report failure to its caller directly: after an error m_fs is -1, and StartBodyAt and
// Write then refuse. When failedRetry is set, the old file is removed and one fresh file is tried
// before giving up.
void ContentDownload::OpenFile(bool isNew, bool failedRetry) {
    std::string temp = tempFileFullName();
    try {
        fs::path folder = fs::path(m_fileFullName).parent_path();
        if (!folder.empty()) fs::create_directories(folder);
        if (isNew || !fs::exists(temp)) {
            CreateNew();
            return;
        }
        engine::Log::Info("WebRequestDownload - OpenFile - read old file\n" + temp);
        // Opened without O_TRUNC, since the old data and its trailer must survive until they have
        // been read.
        m_fs = ::open(temp.c_str(), O_RDWR | O_CLOEXEC);
        if (m_fs < 0) throw std::runtime_error(ErrnoText("cannot open the file"));
        struct stat info{};
        if (::fstat(m_fs, &info) != 0) throw std::runtime_error(ErrnoText("cannot read the file's length"));
        std::int64_t length = info.st_size;
        std::optional<sys_seconds> stamp = ReadLastModified(m_fs, length);
        // A file of 1032 bytes with a valid trailer resumes at 1032 - 32 = 1000.
        if (stamp) {
            // The next bytes overwrite the trailer; the file is cut there once the body starts.
            m_position = length - FILE_LAST_MODIFIED_SIZE;
            m_lastTimeCompletedLength = m_position;
            m_lastModified = *stamp;
        } else {
            // Not resumable: whatever the server sends starts the file afresh.
            m_position = 0;
            m_lastTimeCompletedLength = 0;
            m_lastModified = MIN_DATE;
        }
    } catch (const std::exception& e) {
        engine::Log::Error("WebRequestDownload - OpenFile:" + std::string(e.what()) + "\n" + temp +
                           "\n  at ContentDownload::OpenFile");
        CloseFileStream();
        std::error_code ignored;
        fs::remove(temp, ignored);
        if (failedRetry) {
            try {
                CreateNew();
            } catch (const std::exception& again) {
                engine::Log::Error("WebRequestDownload - OpenFile:" + std::string(again.what()) + "\n" + temp +
                                   "\n  at ContentDownload::OpenFile");
                CloseFileStream();
            }
        }
    }
}

// Both members share the one response. Close also takes a set _webResponse as the sign that a
// server answered.
void ContentDownload::SetWebResponse(std::shared_ptr<engine::HttpClientResponse> response) {
    _webResponse = response;
    m_responseStream = std::move(response);
}

// Has to run before the first body byte is written. Without the cut, remains of the old trailer
// could stay behind the new data. An offset beyond the file's end would make ftruncate extend it
// with zeros.
bool ContentDownload::StartBodyAt(std::int64_t offset) {
    if (m_fs < 0) return false;
    if (::ftruncate(m_fs, static_cast<off_t>(offset)) != 0) return false;
    m_position = offset;
    if (offset == 0) m_lastTimeCompletedLength = 0;
    return true;
}

bool ContentDownload::Write(const std::uint8_t* bytes, std::size_t count, std::string& error) {
    const std::size_t written = WriteAhead(bytes, count, error);
    // Advances by what reached the file even when the write fell short, so the position never
    // covers bytes that are not there.
    Advance(written);
    return written == count;
}

// Writes at m_position without moving it; the caller must follow with Advance, or the next write
// lands on the same bytes.
std::size_t ContentDownload::WriteAhead(const std::uint8_t* bytes, std::size_t count, std::string& error) {
    if (m_fs < 0) {
        error = "the file is not open";
        return 0;
    }
    std::size_t done = 0;
    while (done < count) {
        // pwrite may take fewer bytes than asked. At position 1000 with 300 bytes to write, a
        // first call that takes 100 is followed by one for 200 bytes at 1100. An interrupted call
        // is simply repeated.
        ssize_t n = ::pwrite(m_fs, bytes + done, count - done, static_cast<off_t>(m_position) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = ErrnoText("cannot write " + tempFileFullName());
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Returns false only when a completed download did not reach its final name, either because the
// rename failed or because the temporary file was not found. For other states the result is true.
bool ContentDownload::Close() {
    std::optional<sys_seconds> stamp;
    if (_webResponse) {
        stamp = _webResponse->LastModified();
        // A server that sends no date gets the current time, so stamp stays empty only when there
        // was no response.
        if (!stamp) stamp = std::chrono::floor<seconds>(std::chrono::system_clock::now());
    }
    std::string temp = tempFileFullName();
    if (state == ContentStateEnum::Failed && stamp && m_fs >= 0) {
        std::string trailer = FormatTrailer(*stamp);
        std::string ignored;
        // The trailer must be the last 32 bytes, because that is where ReadLastModified looks; the
        // truncation drops anything left behind it.
        if (Write(reinterpret_cast<const std::uint8_t*>(trailer.data()), trailer.size(), ignored))
            (void)::ftruncate(m_fs, static_cast<off_t>(m_position));
    }
    CloseFileStream();
    bool moved = state != ContentStateEnum::Completed;
    std::error_code error;
    if (fs::exists(temp, error)) {
        if (state == ContentStateEnum::Completed) {
            // rename replaces the target in one step: a reader sees the old file or the new one, never none.
            fs::rename(temp, m_fileFullName, error);
            moved = !error;
            if (error)
                engine::Log::Error("WebRequestDownload - MoveFile:" + error.message() + "\n" + temp +
                                   "\n  at ContentDownload::Close");
        } else if (!stamp) {
            fs::remove(temp, error);
        }
    }
    if (m_responseStream) m_responseStream->Close();
    if (_webResponse) _webResponse->Close();
    m_responseStream.reset();
    _webResponse.reset();
    return moved;
}

// Drops the partial data whatever the state, so the next OpenFile starts from nothing. A file
// already under the final name is not touched.
void ContentDownload::Discard() {
    CloseFileStream();
    std::error_code ignored;
    fs::remove(tempFileFullName(), ignored);
    if (m_responseStream) m_responseStream->Close();
    m_responseStream.reset();
    _webResponse.reset();
}

// Includes bytes kept from an earlier run, since a resumed file starts with m_position behind
// them.
std::int64_t ContentDownload::DataLength() const { return m_position; }

std::optional<sys_seconds> ContentDownload::ReadLastModified(int fd, std::int64_t length) {
    // A file of exactly 32 bytes could hold only a trailer and no data, so there would be nothing
    // to resume.
    if (length <= FILE_LAST_MODIFIED_SIZE) return {};
    std::string digits(static_cast<std::size_t>(FILE_LAST_MODIFIED_SIZE), '\0');
    ssize_t n = ::pread(fd, digits.data(), digits.size(), static_cast<off_t>(length - FILE_LAST_MODIFIED_SIZE));
    if (n != static_cast<ssize_t>(digits.size())) {
        engine::Log::Error("WebRequestDownload - ReadLastModified: " + ErrnoText("cannot read the trailer") +
                           "\n  at ContentDownload::ReadLastModified");
        return {};
    }
    auto stamp = ParseTrailer(digits);
    if (!stamp)
        engine::Log::Error("WebRequestDownload - ReadLastModified: the trailer is not 32 decimal digits of a valid date"
                           "\n  at ContentDownload::ReadLastModified");
    return stamp;
}

// Stores the date as local-time ticks, padded with zeros to 32 digits. Unix second 0 at an offset
// of one hour gives 621355968000000000 + 36000000000 = 621356004000000000, which is 18 digits
// behind 14 zeros. Negative values become 0 because a minus sign would not parse.
std::string ContentDownload::FormatTrailer(sys_seconds stamp) {
    std::int64_t unixSeconds = stamp.time_since_epoch().count();
    std::int64_t ticks = (unixSeconds + LocalOffset(unixSeconds)) * TICKS_PER_SECOND + TICKS_AT_UNIX_EPOCH;
    if (ticks < 0) ticks = 0;
    std::string digits = std::to_string(ticks);
    return std::string(static_cast<std::size_t>(FILE_LAST_MODIFIED_SIZE) - digits.size(), '0') + digits;
}

std::optional<sys_seconds> ContentDownload::ParseTrailer(const std::string& digits) {
    if (digits.size() != static_cast<std::size_t>(FILE_LAST_MODIFIED_SIZE)) return {};
    std::int64_t ticks = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return {};
        int digit = c - '0';
        if (ticks > (MAX_TICKS - digit) / 10) return {}; // past the last valid date (and past 64 bits)
        ticks = ticks * 10 + digit;
    }
    std::int64_t localSeconds = (ticks - TICKS_AT_UNIX_EPOCH) / TICKS_PER_SECOND;
    // Integer division rounds toward zero, so dates before 1970 need a step down: 15000000 ticks
    // before the epoch gives -1 with a remainder, corrected to -2.
    if (ticks < TICKS_AT_UNIX_EPOCH && (ticks - TICKS_AT_UNIX_EPOCH) % TICKS_PER_SECOND != 0) --localSeconds;
    // Takes off the offset that FormatTrailer added: at one hour ahead of UTC, local second 3600
    // becomes 0.
    return sys_seconds{seconds{localSeconds - LocalOffset(localSeconds)}};
}
