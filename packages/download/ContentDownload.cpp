#include "packages/download/ContentDownload.h"

#include "engine/net/HttpClientResponse.h"

ContentDownload::ContentDownload(std::string fileFullName, std::string localName)
    : m_fileFullName(std::move(fileFullName)), m_localName(std::move(localName)) {}
ContentDownload::~ContentDownload() {}
void ContentDownload::OpenFile(bool, bool) {}
void ContentDownload::SetWebResponse(std::shared_ptr<engine::HttpClientResponse> response) {
    _webResponse = response;
    m_responseStream = std::move(response);
}
bool ContentDownload::StartBodyAt(std::int64_t) { return false; }
bool ContentDownload::Write(const std::uint8_t*, std::size_t, std::string&) { return false; }
void ContentDownload::Close() {}
std::optional<std::chrono::sys_seconds> ContentDownload::ReadLastModified(int, std::int64_t) { return {}; }
std::string ContentDownload::FormatTrailer(std::chrono::sys_seconds) { return {}; }
std::optional<std::chrono::sys_seconds> ContentDownload::ParseTrailer(const std::string&) { return {}; }
