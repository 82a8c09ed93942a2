/*
 * Carries one HTTP or file transfer from its settings to a final result, using curl for the work
 * and WebRequestDriver for the schedule. SendWebRequest hands the request to the driver.
 * OpenHandle turns the settings into a curl handle, whose callbacks then feed headers, body bytes
 * and progress back into the request. OnFinished maps curl's code and the HTTP status to a result,
 * decoding a texture if one was asked for. Success, failure and abort all end in Finish, which
 * completes the operation once. The texture decoder is the one piece of state shared by all
 * requests, and a mutex guards it.
 */
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/net/WebRequestDriver.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

// The mutex guards every read and write of the decoder, so hold it even just to copy the function
// out.
struct DecoderSlot {
    std::mutex mutex;
    WebRequest::TextureDecoder decoder;
};

// A local static is built on first use, so a decoder can be installed during start-up whatever the
// order of static initialisation.
DecoderSlot& Decoder() {
    static DecoderSlot slot;
    return slot;
}

// Room made up front for a body that announces its length; a larger one still arrives, growing as it comes.
constexpr std::uint64_t MAX_BODY_RESERVE = 512ull << 20;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char may hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

} // namespace

// curl's callbacks need plain functions; these forward to the request's private members.
struct WebRequestCallbacks {
    static size_t Body(char* data, size_t size, size_t count, void* user) {
        // Answering fewer bytes than given ends the transfer with a write error.
        return static_cast<WebRequest*>(user)->OnBody(data, size * count) ? size * count : 0;
    }
    // Claims every byte whatever the line held, so a malformed header is skipped rather than
    // ending the transfer.
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        static_cast<WebRequest*>(user)->OnHeaderLine(data, size * count);
        return size * count;
    }
    // Zero lets the transfer go on; any other value would make curl abort it. Cancelling goes
    // through Abort instead.
    static int Progress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
        static_cast<WebRequest*>(user)->OnProgress(static_cast<double>(dlTotal), static_cast<double>(dlNow),
                                                   static_cast<double>(ulTotal), static_cast<double>(ulNow));
        return 0;
    }
};

WebRequest::WebRequest(std::string address, std::string verb) : url(std::move(address)), method(std::move(verb)) {}

WebRequest::~WebRequest() { ReleaseHandle(); }

std::shared_ptr<WebRequest> WebRequest::Create(const std::string& url, const std::string& method) {
    // The constructor is private, so std::make_shared cannot reach it. Shared ownership is
    // required, because SendWebRequest and Abort call shared_from_this.
    return std::shared_ptr<WebRequest>(new WebRequest(url, method.empty() ? "GET" : method));
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) { return Create(url, "GET"); }

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const std::string& body,
                                             const std::string& contentType) {
    auto request = Create(url, "POST");
    request->SetUploadData(body, contentType);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string bytes, const HttpHeaders& headers) {
    auto request = Create(url, "POST");
    request->SetUploadData(std::move(bytes));
    // A refused header is logged and skipped; the request is still returned with the others.
    for (const auto& [name, value] : headers.Entries()) request->SetRequestHeader(name, value);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(const std::string& url) {
    auto request = Create(url, "GET");
    // Only marks the request; the decoding waits for OnFinished.
    request->m_isTexture = true;
    return request;
}

void WebRequest::SetTextureDecoder(TextureDecoder decoder) {
    auto& slot = Decoder();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.decoder = std::move(decoder);
}

bool WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (!m_requestHeaders.Set(name, value)) {
        Log::Error("WebRequest: refused the header \"" + name + "\": not a valid header name or value");
        return false;
    }
    return true;
}

void WebRequest::SetUploadData(std::string bytes, const std::string& contentType) {
    m_uploadData = std::move(bytes);
    // Kept apart from the bytes so that an empty body can be told from no body at all.
    m_hasUploadData = true;
    if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
}

std::map<std::string, std::string> WebRequest::GetResponseHeaders() const {
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : m_responseHeaders.Entries()) {
        // The map's own lookup is case-sensitive, so names are compared by hand. "Accept: a"
        // followed by "accept: b" gives one entry, "Accept" with "a, b", under the first spelling
        // seen.
        auto it = std::find_if(headers.begin(), headers.end(),
                               [&key = name](const auto& entry) { return HttpHeaders::NameEquals(entry.first, key); });
        if (it == headers.end())
            headers.emplace(name, value);
        else
            it->second += ", " + value;
    }
    return headers;
}

AsyncOperation& WebRequest::SendWebRequest() {
    if (isSent) {
        Log::Warning("WebRequest: " + url + " was already sent");
        return *this;
    }
    // Set before Add, and never cleared: a request that fails to start is finished at once and
    // cannot be sent again.
    isSent = true;
    std::string failure;
    if (!WebRequestDriver::Instance().Add(shared_from_this(), failure))
        Finish(WebRequestResult::ConnectionError, failure);
    return *this;
}

void WebRequest::Abort() {
    if (!isSent || isDone) return;
    auto keepAlive = shared_from_this(); // the driver may hold the last reference
    // The driver is told while the handle is still open; closing comes after, and Finish last, so
    // completion code finds the transfer already gone.
    WebRequestDriver::Instance().Remove(*this);
    ReleaseHandle();
    Finish(WebRequestResult::ConnectionError, "Request aborted");
}

// Returns null with failure filled in when the request cannot start. The handle stays owned by
// m_curl, and curl keeps a raw pointer to this request, so the request must outlive the transfer.
CURL* WebRequest::OpenHandle(std::string& failure) {
    // An address without a colon yields an empty scheme and is refused below; "HTTPS:" becomes
    // "https" and passes.
    std::string scheme = Lower(url.substr(0, url.find(':') == std::string::npos ? 0 : url.find(':')));
    if (scheme != "http" && scheme != "https" && scheme != "file") {
        failure = "Cannot connect to destination host: unsupported address \"" + url + "\"";
        return nullptr;
    }
    CURL* h = m_curl.Open(url, "http,https,file");
    if (!h) {
        failure = "Out of memory for a new request";
        return nullptr;
    }
    m_bodySized = false;
    // Narrower than the list given to Open: a file can be named by the request's own url but not
    // reached through a redirect.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WebRequestCallbacks::Body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &WebRequestCallbacks::Header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &WebRequestCallbacks::Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (timeout > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout) * 1000L);
    // Any negative limit means 32. Zero turns following off, so a 302 arrives as the answer and,
    // being below 400, ends in Success.
    int limit = redirectLimit < 0 ? DEFAULT_REDIRECT_LIMIT : redirectLimit;
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, limit > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(limit));
    // A POST is passed as having a body even when none was set, so it goes out with an empty one.
    m_curl.SetMethod(method, m_uploadData, m_hasUploadData || method == "POST");
    m_curl.SetHeaders(m_requestHeaders);
    return h;
}

void WebRequest::ReleaseHandle() { m_curl.Close(); }

// Exceptions must not cross curl's C code, so a failed allocation becomes false, which Body turns
// into a zero count.
bool WebRequest::OnBody(const char* data, std::size_t size) {
    try {
        if (!m_bodySized) {
            // The first bytes of the final answer: its announced length is known now (after any redirect).
            m_bodySized = true;
            curl_off_t length = -1;
            // Curl reports -1 for an unknown length, which skips the reservation. An announced 2
            // GiB reserves only 512 MiB.
            if (curl_easy_getinfo(m_curl.Get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
                downloadHandler.Reserve(static_cast<std::size_t>(
                    std::min<std::uint64_t>(static_cast<std::uint64_t>(length), MAX_BODY_RESERVE)));
        }
        downloadHandler.Append(data, size);
        return true;
    } catch (const std::bad_alloc&) {
        return false; // reported as CURLE_WRITE_ERROR
    }
}

void WebRequest::OnHeaderLine(const char* data, std::size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // Each hop of a redirect and each interim answer starts over: only the final answer's fields remain.
        m_responseHeaders.Clear();
        m_statusLine = line;
        return;
    }
    // Splits at the first colon only, so "X: a:b" gives the name "X" and the value "a:b". The
    // blank line that ends the headers is dropped here.
    auto colon = line.find(':');
    if (line.empty() || colon == std::string::npos) return;
    auto trim = [](std::string text) {
        auto begin = text.find_first_not_of(" \t");
        if (begin == std::string::npos) return std::string();
        return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    };
    m_responseHeaders.Add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
}

void WebRequest::OnProgress(double downloadTotal, double downloadNow, double uploadTotal, double uploadNow) {
    downloadedBytes = static_cast<std::uint64_t>(downloadNow);
    uploadedBytes = static_cast<std::uint64_t>(uploadNow);
    // A total of zero means the size is not known, so the fraction keeps its last value and
    // nothing is divided by zero. 50 of 200 bytes gives 0.25.
    if (downloadTotal > 0) downloadProgress = static_cast<float>(std::min(1.0, downloadNow / downloadTotal));
    if (uploadTotal > 0) uploadProgress = static_cast<float>(std::min(1.0, uploadNow / uploadTotal));
    SetProgress(downloadProgress);
}

// The status and error text are read first because ReleaseHandle closes the handle they come from.
void WebRequest::OnFinished(CURLcode code) {
    long status = 0;
    curl_easy_getinfo(m_curl.Get(), CURLINFO_RESPONSE_CODE, &status);
    responseCode = status;
    std::string detail = m_curl.ErrorText(code);
    ReleaseHandle();

    if (code != CURLE_OK) {
        std::string text;
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST: text = "Cannot resolve destination host"; break;
        case CURLE_COULDNT_CONNECT: text = "Cannot connect to destination host"; break;
        case CURLE_OPERATION_TIMEDOUT: text = "Request timeout"; break;
        case CURLE_TOO_MANY_REDIRECTS: text = "Redirect limit exceeded"; break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: text = "Unable to complete SSL connection"; break;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR: text = "Body cut short"; break;
        case CURLE_GOT_NOTHING: text = "Received no data in response"; break;
        case CURLE_WRITE_ERROR: text = "Out of memory for the body"; break;
        default: break;
        }
        // Codes without a phrase above report curl's text alone; the others put it after the
        // phrase.
        Finish(WebRequestResult::ConnectionError, text.empty() ? detail : text + ": " + detail);
        return;
    }
    // Set here because a body of unknown length never moved the fractions. HTTP errors pass
    // through too, since their transfer did complete.
    downloadProgress = 1.0f;
    uploadProgress = 1.0f;
    // A 404 keeps its body in downloadHandler, and its error is the status line, such as "HTTP/1.1
    // 404 Not Found".
    if (responseCode >= 400) {
        Finish(WebRequestResult::ProtocolError,
               m_statusLine.empty() ? "HTTP error " + std::to_string(responseCode) : m_statusLine);
        return;
    }
    if (m_isTexture) {
        TextureDecoder decoder;
        {
            auto& slot = Decoder();
            std::lock_guard<std::mutex> lock(slot.mutex);
            // Copied so the lock is released before decoding; a decoder that called
            // SetTextureDecoder would otherwise deadlock.
            decoder = slot.decoder;
        }
        if (decoder) {
            try {
                m_texture = decoder(downloadHandler.Text());
            } catch (const std::exception& e) {
                Log::Error("WebRequest: the texture decoder failed for " + url + ": " + e.what());
                m_texture.reset();
            }
            // A null texture and a thrown exception end alike. With no decoder installed this is
            // skipped, and the request succeeds without a texture.
            if (!m_texture) {
                Finish(WebRequestResult::DataProcessingError, "Failed to decode the downloaded texture");
                return;
            }
        }
    }
    Finish(WebRequestResult::Success, {});
}

// The first result wins and later calls do nothing. All fields are set before Complete, so whoever
// it wakes reads final values.
void WebRequest::Finish(WebRequestResult finalResult, const std::string& errorText) {
    if (isDone) return;
    result = finalResult;
    error = errorText;
    isDone = true;
    Complete();
}

} // namespace engine
