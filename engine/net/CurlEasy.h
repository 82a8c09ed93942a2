#pragma once
// One curl easy handle and the header list it sends, owned together and set up the same way for every client of
// the network layer: the address, the allowed protocols, no signals, an error buffer, peer and host verification,
// the method with its body, and the request headers (with an empty "Expect:" so that curl never waits for a
// "100 Continue"). Close frees both; so does the destructor.
#include <string>

#include <curl/curl.h>

#include "engine/net/HttpHeaders.h"

namespace engine {

class CurlEasy {
public:
    CurlEasy() = default;
    ~CurlEasy() { Close(); }
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    // A fresh handle for url (closing any earlier one), limited to the comma-separated protocols; null when curl
    // has no memory for it.
    CURL* Open(const std::string& url, const char* protocols);
    // GET and HEAD send no body; any other method is sent as itself, with body when sendBody. The body is not
    // copied: it must stay in place until the transfer ends.
    void SetMethod(const std::string& method, const std::string& body, bool sendBody);
    // Replaces the request headers; a header with an empty value is sent empty.
    void SetHeaders(const HttpHeaders& headers);
    void Close();

    CURL* Get() const { return m_easy; }
    // The error buffer's text for the last failure, or curl's own text for code when the buffer is empty.
    std::string ErrorText(CURLcode code) const;
    // Forgets the last failure's text, for a handle used again (a redirect hop).
    void ClearError() { m_errorBuffer[0] = '\0'; }

private:
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace engine
