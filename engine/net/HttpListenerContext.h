#pragma once
// One request taken from an HttpListener's queue. Its connection waits, up to the listener's time limit, until
// Respond is called from any thread; a context dropped without an answer answers 500 at once.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/net/HttpListenerRequest.h"
#include "engine/net/HttpListenerResponse.h"

namespace engine {

class HttpListenerContext {
public:
    // The state a waiting connection and the context share.
    struct Exchange {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false; // answered, abandoned, timed out or stopped: the connection goes on
        bool responded = false;
        HttpListenerResponse response;
        // Ends the wait with this answer unless it has ended already; false then.
        bool Settle(HttpListenerResponse answer, bool fromCaller);
    };

    explicit HttpListenerContext(HttpListenerRequest request);
    ~HttpListenerContext();
    HttpListenerContext(const HttpListenerContext&) = delete;
    HttpListenerContext& operator=(const HttpListenerContext&) = delete;

    const HttpListenerRequest& Request() const { return m_request; }
    // False when the request no longer waits: answered already, timed out, or the listener stopped.
    bool Respond(HttpListenerResponse response);
    bool IsPending() const;

    const std::shared_ptr<Exchange>& SharedExchange() const { return m_exchange; }

private:
    HttpListenerRequest m_request;
    std::shared_ptr<Exchange> m_exchange;
};

} // namespace engine
