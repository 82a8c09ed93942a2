#pragma once
// The engine's web request: made and read on the main thread, completed by WebRequestDriver::Poll, which the
// frame loop runs once per frame (tests without a runtime call Poll or Wait themselves).
//
//   auto request = WebRequest::Get(url);
//   request->timeout = 5;
//   request->SendWebRequest();   // then co_await it, or poll isDone
//   if (request->result == WebRequestResult::Success) use(request->downloadHandler.Text());
//
// The fields below the settings are written by the request as it runs and are meant to be read.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <curl/curl.h>

#include "engine/lua/BindFwd.h"
#include "engine/net/CurlEasy.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/HttpHeaders.h"
#include "engine/net/WebRequestResult.h"
#include "engine/runtime/AsyncOperation.h"

namespace engine {

class Object;
class WebRequestDriver;

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    using TextureDecoder = std::function<std::shared_ptr<Object>(const std::string& bytes)>;

    static void Bind(engine::lua::ClassBuilder<WebRequest>& c);

    // What redirectLimit -1 stands for.
    static constexpr int DEFAULT_REDIRECT_LIMIT = 32;

    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Post(const std::string& url, const std::string& body,
                                            const std::string& contentType);
    // Raw bytes with headers of the caller's choosing (Content-Type among them when wanted).
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::string bytes, const HttpHeaders& headers);
    // Any method; a body set with SetUploadData is sent with it.
    static std::shared_ptr<WebRequest> Create(const std::string& url, const std::string& method);
    // A GET whose bytes are also decoded into a texture by the installed decoder.
    static std::shared_ptr<WebRequest> GetTexture(const std::string& url);
    // Installed by the asset layer; none removes it. Runs on the main thread.
    static void SetTextureDecoder(TextureDecoder decoder);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings, read by SendWebRequest.
    std::string url;
    std::string method;
    int timeout = 0;        // seconds for the whole request; 0 = none
    int redirectLimit = -1; // -1 = DEFAULT_REDIRECT_LIMIT; 0 = none followed, the 3xx is then the answer

    // False (and nothing set) for a name or value that is not valid in a header.
    bool SetRequestHeader(const std::string& name, const std::string& value);
    std::string GetRequestHeader(const std::string& name) const { return m_requestHeaders.Get(name); }
    void SetUploadData(std::string bytes, const std::string& contentType = {});

    // Starts the request (once); answers the request as the operation to wait on.
    AsyncOperation& SendWebRequest();
    // Ends a running request at once with ConnectionError "Request aborted"; its completion runs inside the call.
    void Abort();

    // Results.
    long responseCode = 0;
    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    DownloadHandler downloadHandler;
    float downloadProgress = 0.0f;
    float uploadProgress = 0.0f;
    std::uint64_t downloadedBytes = 0;
    std::uint64_t uploadedBytes = 0;
    bool isDone = false;
    bool isSent = false;

    // Headers of the final answer (after redirects); names compare without regard to letter case.
    std::string GetResponseHeader(const std::string& name) const { return m_responseHeaders.GetJoined(name); }
    std::map<std::string, std::string> GetResponseHeaders() const;
    // The decoded picture of a texture request; none without a decoder, for a failed request or a failed decode.
    std::shared_ptr<Object> Texture() const { return m_texture; }
    bool isTextureRequest() const { return m_isTexture; }

private:
    friend class WebRequestDriver;
    friend struct WebRequestCallbacks;
    WebRequest(std::string address, std::string verb);

    // Called by the driver on the main thread.
    CURL* OpenHandle(std::string& failure);
    void OnHeaderLine(const char* data, std::size_t size);
    bool OnBody(const char* data, std::size_t size);
    void OnProgress(double downloadTotal, double downloadNow, double uploadTotal, double uploadNow);
    void OnFinished(CURLcode code);
    void Finish(WebRequestResult finalResult, const std::string& errorText);
    void ReleaseHandle();

    HttpHeaders m_requestHeaders;
    HttpHeaders m_responseHeaders;
    std::string m_uploadData;
    bool m_hasUploadData = false;
    std::string m_statusLine;
    bool m_isTexture = false;
    std::shared_ptr<Object> m_texture;
    CurlEasy m_curl;
    bool m_bodySized = false; // room for the announced body has been made
};

} // namespace engine
