/*
 * Runs an httplib server and turns each request into an answer. Serve converts the request and
 * offers it to RunHandler; what no handler takes goes to WaitInQueue or gets 404. WaitInQueue
 * blocks its worker on an Exchange while another thread fetches the context through GetContext and
 * answers it. m_mutex guards the handlers, the queue and the state flags, and each Exchange has a
 * mutex of its own. Stop settles the waiting exchanges before it joins the server thread.
 */
#include "engine/net/HttpListener.h"

#include <algorithm>

#include "engine/net/HttplibServerSetup.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

constexpr int FIRST_REQUEST_WAIT_SECONDS = 5;

HttpListenerRequest Convert(const httplib::Request& in) {
    HttpListenerRequest request;
    request.method = in.method;
    request.path = in.path;
    request.rawTarget = in.target;
    for (const auto& [name, value] : in.params) request.query.emplace(name, value);
    for (const auto& [name, value] : in.headers) request.headers.Add(name, value);
    request.body = in.body;
    for (const auto& [name, part] : in.files)
        request.formParts.push_back({part.name, part.filename, part.content_type, part.content});
    request.remoteAddress = in.remote_addr;
    request.remotePort = in.remote_port;
    request.localPort = in.local_port;
    return request;
}

void Write(const HttpListenerResponse& from, httplib::Response& out) {
    out.status = from.status;
    for (const auto& [name, value] : from.headers.Entries()) out.set_header(name, value);
    if (!from.contentType.empty() && !from.headers.Has("Content-Type")) out.set_header("Content-Type", from.contentType);
    out.body = from.body;
}

} // namespace

HttpListener::HttpListener() = default;

HttpListener::~HttpListener() { Stop(); }

void HttpListener::AddHandler(const std::string& pathPrefix, Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_handlers, [&](const auto& entry) { return entry.first == pathPrefix; });
    m_handlers.emplace_back(pathPrefix, std::move(handler));
}

void HttpListener::RemoveHandler(const std::string& pathPrefix) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A request that has already copied the handler in RunHandler still runs it after this.
    std::erase_if(m_handlers, [&](const auto& entry) { return entry.first == pathPrefix; });
}

bool HttpListener::Start() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listening) return true;
    m_stopping = false;
    m_lastError.clear();
    // Workers read these copies under m_mutex, so changing the public fields while listening has
    // no effect until the next Start.
    m_timeLimit = responseTimeLimit;
    m_maxQueued = maxQueued;
    m_queueUnhandled = queueUnhandled;

    auto server = std::make_unique<httplib::Server>();
    ConfigureHttplibServer(*server, std::max<std::size_t>(1, workerThreads), keepAliveSeconds,
                           FIRST_REQUEST_WAIT_SECONDS);
    server->set_payload_max_length(maxBodyBytes);
    ServeEveryMethod(*server, [this](const httplib::Request& in, httplib::Response& out) { Serve(in, out); });

    // bind_to_any_port returns the chosen port or -1, and a failed bind_to_port is turned into -1
    // too, so one test covers both.
    int bound = port;
    if (port == 0) {
        bound = server->bind_to_any_port(bindAddress);
    } else if (!server->bind_to_port(bindAddress, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        m_lastError = "Cannot listen on " + bindAddress + ":" + std::to_string(port);
        Log::Error("HttpListener: " + m_lastError);
        return false;
    }
    m_boundPort = bound;
    m_server = std::move(server);
    m_listening = true;
    // Started last, with m_server in place; a request that arrives at once waits in RunHandler
    // until Start releases m_mutex.
    m_thread = RunBoundHttplibServer(*m_server);
    return true;
}

void HttpListener::Stop() {
    std::vector<std::shared_ptr<HttpListenerContext::Exchange>> waiting;
    std::deque<std::shared_ptr<HttpListenerContext>> queued;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_listening) return;
        m_stopping = true;
        queued.swap(m_queue);
        // m_waiting also lists the exchanges of queued contexts, so one may be collected twice;
        // its second Settle changes nothing.
        for (auto& context : queued) waiting.push_back(context->SharedExchange());
        for (auto& weak : m_waiting)
            if (auto exchange = weak.lock()) waiting.push_back(exchange);
        m_waiting.clear();
    }
    m_queueChanged.notify_all();
    // Answered before the queued contexts go, whose own last word would be a 500.
    for (auto& exchange : waiting) exchange->Settle(HttpListenerResponse::Make(503, "The server is stopping"), false);
    queued.clear();
    // Workers blocked in WaitInQueue have their answers by now; otherwise the join could last up
    // to the time limit. m_mutex is not held here because requests still being served take it.
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_server.reset();
    m_listening = false;
    m_boundPort = 0;
}

bool HttpListener::IsListening() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listening && !m_stopping;
}

int HttpListener::Port() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boundPort;
}

std::string HttpListener::LastError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

std::size_t HttpListener::QueuedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

std::shared_ptr<HttpListenerContext> HttpListener::GetContext(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before waiting too, so a request queued earlier is returned at once.
    // m_stopping stays set after Stop, so later calls return null without waiting until the next
    // Start.
    m_queueChanged.wait_for(lock, timeout, [this] { return m_stopping || !m_queue.empty(); });
    if (m_stopping || m_queue.empty()) return nullptr;
    auto context = std::move(m_queue.front());
    m_queue.pop_front();
    return context;
}

void HttpListener::Serve(const httplib::Request& in, httplib::Response& out) {
    // httplib would cut every answer down to the request's Range; answers here are sent as the handler made them.
    const_cast<httplib::Request&>(in).ranges.clear();
    HttpListenerRequest request = Convert(in);
    HttpListenerResponse response;
    if (!RunHandler(request, response)) {
        bool queue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // WaitInQueue tests m_stopping again, since Stop can come between the two locks.
            queue = m_queueUnhandled && !m_stopping;
        }
        response = queue ? WaitInQueue(std::move(request)) : HttpListenerResponse::Make(404, "Not Found");
    }
    Write(response, out);
}

bool HttpListener::RunHandler(const HttpListenerRequest& request, HttpListenerResponse& response) {
    // Copied under the lock and called without it, so a slow handler holds up no other lookup and
    // a handler may itself add or remove handlers.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t best = 0;
        for (const auto& [prefix, candidate] : m_handlers) {
            // rfind at 0 is a starts-with test, so "/api" also takes "/apix". With "/" and "/api"
            // registered, the path "/api/x" goes to "/api", as 4 > 1. The !handler test lets an
            // empty prefix match, since its size 0 never exceeds best.
            if (request.path.rfind(prefix, 0) == 0 && (!handler || prefix.size() > best)) {
                handler = candidate;
                best = prefix.size();
            }
        }
    }
    if (!handler) return false;
    try {
        handler(request, response);
    } catch (const std::exception& e) {
        Log::Error("HttpListener: the handler for " + request.path + " failed: " + e.what());
        response = HttpListenerResponse::Make(500, "Internal Server Error");
    }
    return true;
}

HttpListenerResponse HttpListener::WaitInQueue(HttpListenerRequest request) {
    auto context = std::make_shared<HttpListenerContext>(std::move(request));
    // Held here because the context may be destroyed first, by the caller who took it.
    auto exchange = context->SharedExchange();
    std::chrono::milliseconds limit;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return HttpListenerResponse::Make(503, "The server is stopping");
        if (m_queue.size() >= m_maxQueued) return HttpListenerResponse::Make(503, "Too many requests are waiting");
        std::erase_if(m_waiting, [](const auto& weak) { return weak.expired(); });
        // Entered under the same lock as the m_stopping test, so Stop either finds this request or
        // it is refused above.
        m_waiting.push_back(exchange);
        // Moved, not copied: with no reference left here, a caller dropping the context runs its
        // destructor, which answers 500.
        m_queue.push_back(std::move(context));
        limit = m_timeLimit;
    }
    m_queueChanged.notify_one();

    std::unique_lock<std::mutex> wait(exchange->mutex);
    if (!exchange->answered.wait_for(wait, limit, [&] { return exchange->done; })) {
        // Settle locks this same mutex. If an answer slips in before it, Settle changes nothing
        // and that answer is returned.
        wait.unlock();
        // Nobody answered in time: the context can no longer respond and leaves the queue if still there.
        exchange->Settle(HttpListenerResponse::Make(503, "No answer within the time limit"), false);
        {
            // Destroyed with no lock held: its destructor takes the exchange's lock.
            std::shared_ptr<HttpListenerContext> leaving;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                       [&](const auto& queued) { return queued->SharedExchange() == exchange; });
                if (it != m_queue.end()) {
                    leaving = std::move(*it);
                    m_queue.erase(it);
                }
            }
        }
        wait.lock();
    }
    return exchange->response;
}

} // namespace engine
