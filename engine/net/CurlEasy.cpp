/*
 * Builds, configures and tears down the curl handle behind a request. Open has to come first,
 * because SetMethod and SetHeaders write their options into the handle it made. curl keeps
 * pointers to the error buffer and the header list, not copies, so Close ends the handle before it
 * frees the list.
 */
#include "engine/net/CurlEasy.h"

#include "engine/net/CurlGlobal.h"

namespace engine {
namespace {

// Larger reads than curl's default 16 KiB: a big body then costs far fewer callbacks.
constexpr long RECEIVE_BUFFER_BYTES = 256 * 1024;

} // namespace

CURL* CurlEasy::Open(const std::string& url, const char* protocols) {
    Close();
    CurlGlobal::EnsureInitialised();
    m_easy = curl_easy_init();
    if (!m_easy) return nullptr;
    m_errorBuffer[0] = '\0';
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, protocols);
    // Keeps curl from using signals for time-outs, which would be unsafe in a process with several
    // threads.
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, RECEIVE_BUFFER_BYTES);
    return m_easy;
}

void CurlEasy::SetMethod(const std::string& method, const std::string& body, bool sendBody) {
    if (method == "GET") {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(m_easy, CURLOPT_NOBODY, 1L);
    } else {
        // CUSTOMREQUEST changes only the verb; the body still travels through curl's POST path. A
        // PUT with "abc" goes out as PUT with three bytes.
        if (method != "POST") curl_easy_setopt(m_easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (sendBody) {
            curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, body.data());
            // An explicit size lets a body contain zero bytes; otherwise curl would stop at the
            // first one.
            curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
    }
}

void CurlEasy::SetHeaders(const HttpHeaders& headers) {
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers.Entries()) {
        // curl reads "Name:" as an order to drop that header, and "Name;" as a header to send
        // without a value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    list = curl_slist_append(list, "Expect:");
    // The new list is installed before the old one is freed, so the handle never points at freed
    // memory.
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, list);
    if (m_headerList) curl_slist_free_all(m_headerList);
    m_headerList = list;
}

void CurlEasy::Close() {
    if (m_easy) {
        curl_easy_cleanup(m_easy);
        m_easy = nullptr;
    }
    if (m_headerList) {
        curl_slist_free_all(m_headerList);
        m_headerList = nullptr;
    }
}

std::string CurlEasy::ErrorText(CURLcode code) const {
    return m_errorBuffer[0] ? std::string(m_errorBuffer) : std::string(curl_easy_strerror(code));
}

} // namespace engine
