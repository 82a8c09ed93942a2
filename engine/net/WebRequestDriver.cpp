/*
 * Runs HTTP transfers through one curl multi handle, while m_active maps each easy handle to a
 * shared reference that keeps its request alive in flight. Add opens and registers a request, Poll
 * advances the transfers and delivers their results, and Remove detaches one without a completion.
 */
#include "engine/net/WebRequestDriver.h"

#include <vector>

#include "engine/net/CurlGlobal.h"
#include "engine/net/WebRequest.h"
#include "engine/runtime/Log.h"

namespace engine {

WebRequestDriver& WebRequestDriver::Instance() {
    static WebRequestDriver driver;
    return driver;
}

WebRequestDriver::WebRequestDriver() {
    CurlGlobal::EnsureInitialised();
    m_multi = curl_multi_init();
}

WebRequestDriver::~WebRequestDriver() {
    // Easy handles have to leave the multi handle before they are released, and the multi handle
    // is cleaned up last.
    for (auto& [easy, request] : m_active) {
        curl_multi_remove_handle(m_multi, easy);
        request->ReleaseHandle();
    }
    m_active.clear();
    curl_multi_cleanup(m_multi);
}

bool WebRequestDriver::Add(std::shared_ptr<WebRequest> request, std::string& failure) {
    CURL* easy = request->OpenHandle(failure);
    if (!easy) return false;
    CURLMcode code = curl_multi_add_handle(m_multi, easy);
    if (code != CURLM_OK) {
        failure = std::string("Cannot start the request: ") + curl_multi_strerror(code);
        // The request never reached m_active, so its freshly opened handle has to be released
        // here.
        request->ReleaseHandle();
        return false;
    }
    m_active[easy] = std::move(request);
    EnsureFramePolling();
    return true;
}

void WebRequestDriver::Remove(WebRequest& request) {
    if (!request.m_curl.Get()) return;
    auto it = m_active.find(request.m_curl.Get());
    if (it == m_active.end()) return;
    curl_multi_remove_handle(m_multi, request.m_curl.Get());
    m_active.erase(it);
}

void WebRequestDriver::Poll() {
    if (m_active.empty()) return;
    int running = 0;
    curl_multi_perform(m_multi, &running);

    // Completions may send or abort other requests, so they run after the multi handle has been read.
    std::vector<std::pair<std::shared_ptr<WebRequest>, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = m_active.find(message->easy_handle);
        if (it == m_active.end()) continue;
        // The copied pointer keeps the request alive once its map entry is erased below, and the
        // result code is copied because curl's message does not outlive the handle's removal.
        finished.emplace_back(it->second, message->data.result);
    }
    for (auto& [request, code] : finished) {
        CURL* easy = request->m_curl.Get();
        if (!easy || !m_active.count(easy)) continue; // aborted by an earlier completion
        curl_multi_remove_handle(m_multi, easy);
        // The entry goes before the callback, so a completion that calls Remove for this request
        // finds nothing to detach.
        m_active.erase(easy);
        // One throwing completion is logged and the rest of the batch still runs.
        try {
            request->OnFinished(code);
        } catch (const std::exception& e) {
            Log::Exception(std::string("WebRequest completion failed: ") + e.what());
        }
    }
}

void WebRequestDriver::Wait(std::chrono::milliseconds atMost) {
    // With no active request there is nothing to wait for, so the call returns at once.
    if (!m_active.empty()) {
        int events = 0;
        curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(atMost.count()), &events);
    }
    Poll();
}

} // namespace engine
