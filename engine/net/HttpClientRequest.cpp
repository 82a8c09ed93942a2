/*
 * Gathers the settings of one request, copies them into transfer options and hands those to an
 * HttpTransfer, which does the exchange. Changing the public fields after the start therefore has
 * no effect on it. m_transfer, guarded by m_mutex, marks the request as used up: once it is set,
 * another start is refused. An abort that comes earlier leaves a flag that refuses the start too,
 * and a later one goes to the transfer.
 */
#include "engine/net/HttpClientRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/net/HttpDate.h"
#include "engine/net/HttpTransfer.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

bool HasHttpScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

} // namespace

std::shared_ptr<HttpClientRequest> HttpClientRequest::Create(const std::string& url) {
    return std::shared_ptr<HttpClientRequest>(new HttpClientRequest(url));
}

HttpClientRequest::~HttpClientRequest() = default;

bool HttpClientRequest::SetHeader(const std::string& name, const std::string& value) {
    if (!m_headers.Set(name, value)) {
        Log::Warning("HttpClientRequest: refused the header \"" + name + "\": not a valid header name or value");
        return false;
    }
    return true;
}

void HttpClientRequest::AddRange(std::int64_t from) {
    // The minus sign of a negative number already makes the suffix form: -500 gives "-500", while
    // 1000 gives "1000-".
    m_ranges.push_back(from < 0 ? std::to_string(from) : std::to_string(from) + "-");
}

void HttpClientRequest::AddRange(std::int64_t from, std::int64_t to) {
    // Both ends are inclusive, so equal ends are valid and ask for one byte.
    if (from < 0 || to < from) {
        Log::Warning("HttpClientRequest: ignored the invalid range " + std::to_string(from) + "-" + std::to_string(to));
        return;
    }
    m_ranges.push_back(std::to_string(from) + "-" + std::to_string(to));
}

bool HttpClientRequest::BeginGetResponse(ResponseCallback callback) {
    HttpTransferOptions options;
    options.url = url;
    options.method = method.empty() ? "GET" : method;
    options.headers = m_headers;
    if (!m_ranges.empty()) {
        std::string value = "bytes=";
        // Ranges "0-99" and "-500" become "bytes=0-99,-500".
        for (std::size_t i = 0; i < m_ranges.size(); ++i) value += (i ? "," : "") + m_ranges[i];
        options.headers.Set("Range", value);
    }
    if (ifModifiedSince) options.headers.Set("If-Modified-Since", HttpDate::Format(*ifModifiedSince));
    // Bodies are read byte for byte as the server stores them, so offsets of ranges stay meaningful.
    options.headers.Set("Accept-Encoding", "identity");
    if (!keepAlive) options.headers.Set("Connection", "close");
    options.body = body;
    options.timeout = timeout;
    options.keepAlive = keepAlive;
    options.allowAutoRedirect = allowAutoRedirect;
    options.maximumRedirects = std::max(0, maximumRedirects);
    options.caFile = caFile;

    std::shared_ptr<HttpTransfer> transfer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_transfer || m_abortedBeforeStart) return false;
        // Stored under the lock, so an Abort on another thread either finds this transfer or has
        // already set the flag tested above.
        m_transfer = transfer = std::make_shared<HttpTransfer>(std::move(options), std::move(callback));
    }
    // Tests the member, since options has been moved from. A bad address still counts as a start:
    // the result is true and the failure is reported through the transfer.
    if (!HasHttpScheme(url)) {
        transfer->FailBeforeStart(HttpClientError::InvalidRequest, "Not an http or https address: \"" + url + "\"");
        return true;
    }
    transfer->Begin();
    return true;
}

void HttpClientRequest::Abort() {
    std::shared_ptr<HttpTransfer> transfer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_transfer) {
            m_abortedBeforeStart = true;
            return;
        }
        transfer = m_transfer;
    }
    // Called on a copied pointer after unlocking, so m_mutex is not held while the transfer shuts
    // down.
    transfer->Abort();
}

bool HttpClientRequest::IsAborted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_abortedBeforeStart || (m_transfer && m_transfer->IsAborted());
}

} // namespace engine
