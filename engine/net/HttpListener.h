#pragma once
// An HTTP server inside the app, on cpp-httplib. Two ways to serve, usable together:
//  - handlers for path prefixes (the longest matching prefix wins), run on the listener's worker threads;
//  - a polling queue: with queueUnhandled set, a request that no handler takes waits until a caller takes it
//    with GetContext and answers it, from any thread, within responseTimeLimit (503 after that).
// Settings are read by Start. Stop answers every waiting request with 503 and returns once no worker runs.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpListenerContext.h"
#include "engine/net/HttpListenerRequest.h"
#include "engine/net/HttpListenerResponse.h"

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace engine {

class HttpListener {
public:
    using Handler = std::function<void(const HttpListenerRequest& request, HttpListenerResponse& response)>;

    HttpListener();
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    std::string bindAddress = "127.0.0.1"; // "0.0.0.0" for every IPv4 interface, "::" for IPv6 too
    int port = 0;                          // 0 picks a free port; Port() tells which
    bool queueUnhandled = false;           // otherwise a request no handler takes gets 404
    std::chrono::milliseconds responseTimeLimit{30000};
    std::size_t maxQueued = 256;           // requests waiting in the queue; more get 503
    std::size_t workerThreads = 8;         // requests served at once, waiting ones included
    std::size_t maxBodyBytes = 256u << 20; // larger bodies get 413
    // 0: every connection carries one request and is closed after its answer, so Stop never waits for idle
    // connections. Above 0: idle connections are kept this long for a next request, and Stop may wait as long.
    int keepAliveSeconds = 0;

    void AddHandler(const std::string& pathPrefix, Handler handler);
    void RemoveHandler(const std::string& pathPrefix);

    // False, with LastError set and logged, when the address cannot be bound.
    bool Start();
    void Stop();
    bool IsListening() const;
    int Port() const;
    std::string LastError() const;

    // The next queued request, or none after the timeout or once the listener stops.
    std::shared_ptr<HttpListenerContext> GetContext(std::chrono::milliseconds timeout);
    std::size_t QueuedCount() const;

private:
    void Serve(const httplib::Request& in, httplib::Response& out);
    bool RunHandler(const HttpListenerRequest& request, HttpListenerResponse& response);
    HttpListenerResponse WaitInQueue(HttpListenerRequest request);

    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, Handler>> m_handlers;
    std::deque<std::shared_ptr<HttpListenerContext>> m_queue;
    std::vector<std::weak_ptr<HttpListenerContext::Exchange>> m_waiting;
    std::condition_variable m_queueChanged;
    bool m_stopping = false;
    bool m_listening = false;
    int m_boundPort = 0;
    std::string m_lastError;
    std::chrono::milliseconds m_timeLimit{30000};
    std::size_t m_maxQueued = 256;
    bool m_queueUnhandled = false;

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
};

} // namespace engine
