#pragma once
// The temporary file of one download: the target's path + ".download", holding the first N bytes of the remote
// file and, after a transfer that broke off during its body, a 32-digit trailer with the response's
// Last-Modified time (local ticks of 100 ns since 0001-01-01), so that a later attempt can resume.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "packages/download/ContentStateEnum.h"

namespace engine {
class HttpClientResponse;
}

class ContentDownload {
public:
    static constexpr std::int64_t FILE_LAST_MODIFIED_SIZE = 32;
    static constexpr std::size_t BUFFER_SIZE = 1024;
    static inline const std::string TEMP_EXTENSION_NAME = ".download";
    // The stamp of a file with no trailer: older than every file of a server.
    static constexpr std::chrono::sys_seconds MIN_DATE{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};

    // Opens (or creates) the temporary file of fileFullName; see OpenFile. localName is the download's name
    // for log lines.
    ContentDownload(std::string fileFullName, std::string localName);
    ~ContentDownload(); // closes the file without the trailer rules of Close
    ContentDownload(const ContentDownload&) = delete;
    ContentDownload& operator=(const ContentDownload&) = delete;

    // Creates the folder, then opens the temporary file: new (empty) when isNew or when it is missing, else the
    // old one with its trailer read. On an error the file is deleted and, with failedRetry, made anew once.
    void OpenFile(bool isNew, bool failedRetry);

    // The response whose body is written here; the body is then read from it.
    void SetWebResponse(std::shared_ptr<engine::HttpClientResponse> response);
    const std::shared_ptr<engine::HttpClientResponse>& webResponse() const { return _webResponse; }
    const std::shared_ptr<engine::HttpClientResponse>& responseStream() const { return m_responseStream; }

    // Makes the file hold exactly the bytes before offset and positions it there, so that nothing after the
    // data (an old trailer, a longer old body) stays behind the bytes written next. offset 0 also forgets the
    // resume offset.
    bool StartBodyAt(std::int64_t offset);
    // Writes and flushes the bytes at the current position; false (with the reason) on failure.
    bool Write(const std::uint8_t* bytes, std::size_t count, std::string& error);
    // Writes the bytes at the current position without counting them as data yet, so that one write serves
    // several consecutive pieces (see Advance); answers how many were written, all unless error says why.
    // Bytes written ahead and never advanced over are cut off by Close.
    std::size_t WriteAhead(const std::uint8_t* bytes, std::size_t count, std::string& error);
    // Counts the next count bytes written ahead as data: the position moves past them.
    void Advance(std::size_t count) { m_position += static_cast<std::int64_t>(count); }

    // Ends the file (the trailer after a failed body, the move to the target when completed, the delete of a
    // file no body was started for), then closes the response. False when a completed file could not be moved to the target.
    bool Close();
    // Drops the file and the response without keeping anything (a body whose length could not be trusted).
    void Discard();
    // The bytes of the remote file the temporary file holds now (its write position).
    std::int64_t DataLength() const;

    // Reads the trailer of a file of the given length; none when it does not hold a valid date.
    static std::optional<std::chrono::sys_seconds> ReadLastModified(int fd, std::int64_t length);
    // The 32 digits for a stamp, and back; the stamp is written as the device's local time.
    static std::string FormatTrailer(std::chrono::sys_seconds stamp);
    static std::optional<std::chrono::sys_seconds> ParseTrailer(const std::string& digits);

    bool HasFile() const { return m_fs >= 0; }
    const std::string& fileFullName() const { return m_fileFullName; }
    std::string tempFileFullName() const { return m_fileFullName + TEMP_EXTENSION_NAME; }
    std::chrono::sys_seconds lastModified() const { return m_lastModified; }
    std::int64_t lastTimeCompletedLength() const { return m_lastTimeCompletedLength; }
    ContentStateEnum state = ContentStateEnum::Downloading;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(BUFFER_SIZE);

private:
    void CreateNew();
    void CloseFileStream();

    std::shared_ptr<engine::HttpClientResponse> _webResponse;
    std::string m_fileFullName;
    std::string m_localName;
    int m_fs = -1;
    std::int64_t m_position = 0;
    std::chrono::sys_seconds m_lastModified = MIN_DATE;
    std::int64_t m_lastTimeCompletedLength = 0;
    std::shared_ptr<engine::HttpClientResponse> m_responseStream;
};
