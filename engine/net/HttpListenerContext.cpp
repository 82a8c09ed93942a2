/*
 * Lets exactly one answer end the wait for a queued request: Respond, the destructor and the
 * listener all go through Settle, where the first call wins under the exchange's mutex and wakes
 * the waiter.
 */
#include "engine/net/HttpListenerContext.h"

namespace engine {

bool HttpListenerContext::Exchange::Settle(HttpListenerResponse answer, bool fromCaller) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (done) return false;
        done = true;
        responded = fromCaller;
        response = std::move(answer);
    }
    answered.notify_all();
    return true;
}

HttpListenerContext::HttpListenerContext(HttpListenerRequest request)
    : m_request(std::move(request)), m_exchange(std::make_shared<Exchange>()) {}

HttpListenerContext::~HttpListenerContext() {
    // Changes nothing if an answer was given before.
    m_exchange->Settle(HttpListenerResponse::Make(500, "The request was dropped without an answer"), false);
}

bool HttpListenerContext::Respond(HttpListenerResponse response) { return m_exchange->Settle(std::move(response), true); }

bool HttpListenerContext::IsPending() const {
    std::lock_guard<std::mutex> lock(m_exchange->mutex);
    return !m_exchange->done;
}

} // namespace engine
