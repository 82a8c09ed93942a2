#include "packages/download/WebRequestDownload.h"

#include "engine/net/HttpClientRequest.h"
#include "engine/net/HttpClientResponse.h"

WebRequestDownload::WebRequestDownload(std::string url) : m_context(WebRequestDownloadContext::Current()), m_url(std::move(url)) {
    m_guard->owner = this;
}
WebRequestDownload::~WebRequestDownload() {}
void WebRequestDownload::Start(const std::string&, const std::string&, std::int64_t, UpdateCallback, ErrorCallback, std::int64_t) {}
engine::Routine WebRequestDownload::StartYield(std::string root, std::string localFileName, std::int64_t fullLength,
                                               UpdateCallback notify, ErrorCallback error, std::int64_t limit) {
    Start(root, localFileName, fullLength, std::move(notify), std::move(error), limit);
    co_await WaitForWebRequestDownload{this};
}
WebRequestDownload::WaitForWebRequestDownload::operator engine::WaitWhile() const {
    WebRequestDownload* request = _request;
    return engine::WaitWhile{[request] { return request && !request->isDone(); }};
}
void WebRequestDownload::Cancel() {}
void WebRequestDownload::Abort() {}
void WebRequestDownload::SetIsDone(bool done) { m_isDone = done; }
std::string WebRequestDownload::localName() const { return m_localName; }
std::string WebRequestDownload::rootPath() const { return m_rootPath; }
std::string WebRequestDownload::url() const { return m_url; }
std::int64_t WebRequestDownload::length() const { return m_totalSize.load(); }
std::string WebRequestDownload::fullName() const { return {}; }
float WebRequestDownload::progress() const { return 0; }
std::chrono::milliseconds WebRequestDownload::timeout() const { return m_timeout; }
void WebRequestDownload::SetTimeout(std::chrono::milliseconds t) { m_timeout = t; }
