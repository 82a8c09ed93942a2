#pragma once
// One request to the developer console's server while it is routed: the listener's request, the answer being
// built, the current route's match, and whether a handler declined the request so that later routes are
// tried. The answer goes out once, when the context is closed (or dropped).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "engine/net/HttpListenerContext.h"

class RequestContext {
public:
    static constexpr std::size_t FILE_CHUNK_BYTES = 65536;

    explicit RequestContext(std::shared_ptr<engine::HttpListenerContext> context);
    ~RequestContext();
    RequestContext(const RequestContext&) = delete;
    RequestContext& operator=(const RequestContext&) = delete;

    const engine::HttpListenerRequest& Request() const { return m_context->Request(); }
    engine::HttpListenerResponse& Response() { return m_response; }

    std::smatch match;
    bool pass = false;
    // The request's path, URL-decoded; "/" is "/index.html".
    std::string path;
    int currentRoute = 0;

    // 200 with the text, and its content type when the text is not empty.
    void WriteString(const std::string& text, const std::string& type);
    // The status code (sent with its standard reason phrase) and the text as WriteString gives it.
    void WriteError(int code, const std::string& text, const std::string& type);
    // 200 with the bytes and no content type.
    void WriteBytes(const std::string& bytes);
    // 200 with the file's bytes, read in chunks of FILE_CHUNK_BYTES; a download also names the file in a
    // Content-disposition header. A file that cannot be read answers 500.
    void WriteFile(const std::filesystem::path& file, const std::string& type, bool download);

    // Sends the answer; later calls do nothing.
    void Close();

private:
    std::shared_ptr<engine::HttpListenerContext> m_context;
    engine::HttpListenerResponse m_response;
    bool m_closed = false;
};
