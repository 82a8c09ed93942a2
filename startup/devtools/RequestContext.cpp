/*
 * Collects one HTTP response in m_response and hands it over once, in Close(), which the
 * destructor calls at the latest. Until then a later write replaces the status, body and content
 * type of an earlier one.
 */
#include "startup/devtools/RequestContext.h"

#include <fstream>
#include <thread>

// path must be initialised before m_context, since the move leaves context null.
RequestContext::RequestContext(std::shared_ptr<engine::HttpListenerContext> context)
    : path(context->Request().path), m_context(std::move(context)) {
    if (path == "/") path = "/index.html";
    m_response.contentType.clear();
}

RequestContext::~RequestContext() { Close(); }

void RequestContext::WriteString(const std::string& text, const std::string& type) {
    m_response.status = 200;
    m_response.body = text;
    m_response.contentType = text.empty() ? std::string() : type;
}

void RequestContext::WriteError(int code, const std::string& text, const std::string& type) {
    WriteString(text, type);
    // WriteString sets status 200, so the error code has to be stored after it.
    m_response.status = code;
}

void RequestContext::WriteBytes(const std::string& bytes) {
    m_response.status = 200;
    m_response.body = bytes;
    m_response.contentType.clear();
}

void RequestContext::WriteFile(const std::filesystem::path& file, const std::string& type, bool download) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const auto length = std::filesystem::file_size(file, ec);
    // Both the open and the size query must succeed before the response is touched as a success.
    if (!in || ec) {
        WriteError(500, "Cannot read " + file.filename().string(), "text/plain");
        return;
    }
    m_response.status = 200;
    m_response.contentType = type;
    if (download) m_response.headers.Set("Content-disposition", "attachment; filename=" + file.filename().string());
    m_response.body.clear();
    m_response.body.reserve(static_cast<std::size_t>(length));
    std::string chunk(FILE_CHUNK_BYTES, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and ends the loop; gcount() keeps stale bytes in
        // the chunk out of the body.
        m_response.body.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        std::this_thread::yield();
    }
}

void RequestContext::Close() {
    if (m_closed) return;
    // Marked before responding, because the response is moved away and must not be sent twice.
    m_closed = true;
    m_context->Respond(std::move(m_response));
}
